#include "protocol/FrameExplanation.h"

#include "common/GbkText.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

namespace {

constexpr qsizetype kFrameDigits = 36;
constexpr qsizetype kVersionDigits = 6;

QString commandName(const QString& code)
{
    if (code == u"5A")
        return QStringLiteral("设置");
    if (code == u"5B")
        return QStringLiteral("设置确认(返回)");
    if (code == u"5C")
        return QStringLiteral("查询");
    return QStringLiteral("-");
}

// A BCD byte's value, or -1 when its digits are not decimal.
int decimalOf(const QString& digits)
{
    return decimalValueOf(digits).value_or(-1);
}

QString powerText(int value, const ModuleType& type)
{
    const QStringList names = type.explainedPowerNames();
    if (value >= 0 && value < names.size())
        return u"发射功率:" + names.at(value);
    return QStringLiteral("发射功率:设置错误.");
}

// Only NV_80A modules change their speed; the others are read as fixed at 9600 bit/s.
QString baudText(int value, const ModuleType& type)
{
    if (!type.isNV80A())
        return value == 4 ? QStringLiteral("波特率:9600bps") : QStringLiteral("波特率固定9600bps)");
    const QStringList names = ModuleType::baudNames();
    if (value >= 0 && value < names.size())
        return u"波特率:" + names.at(value);
    return QStringLiteral("波特率:设置错误.");
}

} // namespace

FrameExplanation explainFrame(QStringView frameText, const ModuleType& type)
{
    const bool nv80a = type.isNV80A();
    FrameExplanation shown;
    shown.caption = u"（" + type.identifier() + u"）模块 命令字解析";
    shown.powerCaption =
        nv80a ? QStringLiteral("RF Power 1Byte(0~14)") : QStringLiteral("RF Power 1Byte(0~4) ");
    shown.baudCaption =
        nv80a ? QStringLiteral("Baud 1Byte(0~6)波特率") : QStringLiteral("Baud 1Byte(4)波特率");

    const QByteArray digits = toGbk(withoutBlanks(frameText));
    for (qsizetype n = 0; n < 18; ++n)
        shown.bytes[n] = fromGbk(digits.mid(2 * n, 2));
    const auto& b = shown.bytes;

    if (digits.size() == kFrameDigits) {
        shown.results = {commandName(b[1]),
                         u"模块ID:0x" + b[2] + b[3],
                         u"网络ID:0x" + b[4] + b[5],
                         powerText(decimalOf(b[7]), type),
                         baudText(decimalOf(b[9]), type),
                         u"通信信道:0x" + b[11],
                         u"自定义数据:0x" + b[13] + b[14]};
    } else {
        shown.results[0] = digits.size() == kVersionDigits ? QStringLiteral("模块版本参数")
                                                           : QStringLiteral("设置参数长度错误");
    }
    return shown;
}
