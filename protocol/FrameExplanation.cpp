#include "protocol/FrameExplanation.h"

#include "common/GbkText.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"

namespace {

constexpr qsizetype kFrameDigits = 2 * kFrameBytes;
constexpr qsizetype kVersionDigits = 2 * kVersionReplyBytes;

QString commandName(const QString& code)
{
    if (code == ByteToHex2(codeOf(FrameCommand::Set)))
        return QStringLiteral("设置");
    if (code == ByteToHex2(codeOf(FrameCommand::Confirmation)))
        return QStringLiteral("设置确认(返回)");
    if (code == ByteToHex2(codeOf(FrameCommand::Query)))
        return QStringLiteral("查询");
    return QStringLiteral("-");
}

// The digits of a field's bytes, as the explainer shows them.
QString fieldText(const std::array<QString, kFrameBytes>& bytes, FrameField field)
{
    const FieldSpan span = spanOf(field);
    QString digits;
    for (qsizetype n = span.first; n < span.first + span.size; ++n)
        digits += bytes.at(n);
    return digits;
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
    const QStringList names = moduleSpeedNames();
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
    for (qsizetype n = 0; n < kFrameBytes; ++n)
        shown.bytes[n] = fromGbk(digits.mid(2 * n, 2));
    const auto field = [&shown](FrameField field) { return fieldText(shown.bytes, field); };

    if (digits.size() == kFrameDigits) {
        shown.results = {commandName(field(FrameField::Command)),
                         u"模块ID:0x" + field(FrameField::ModuleId),
                         u"网络ID:0x" + field(FrameField::NetworkId),
                         powerText(decimalOf(field(FrameField::Power)), type),
                         baudText(decimalOf(field(FrameField::ModuleSpeed)), type),
                         u"通信信道:0x" + field(FrameField::Channel),
                         u"自定义数据:0x" + field(FrameField::UserData)};
    } else {
        shown.results[0] = digits.size() == kVersionDigits ? QStringLiteral("模块版本参数")
                                                           : QStringLiteral("设置参数长度错误");
    }
    return shown;
}
