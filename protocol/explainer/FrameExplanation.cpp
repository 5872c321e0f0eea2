/*
 * Cuts a frame text into two-digit byte fields and, when it has exactly 36 digits, words the
 * meaning of seven parts. The captions and value tables depend only on whether the type text
 * equals "NV_80A"; any other type is read with the five-level power table and a fixed baud rate.
 * The bytes are filled in before the length is looked at, so a text of the wrong length still
 * shows its digits.
 */
#include "protocol/explainer/FrameExplanation.h"

#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

namespace {

constexpr qsizetype kFrameDigits = 36;
constexpr qsizetype kVersionDigits = 6;

// The digits are compared as they stand in the text, so only the upper-case form is named.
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
    // -1 lies outside every table, so powerText and baudText need no separate case for digits that
    // are not decimal.
    return decimalValueOf(digits).value_or(-1);
}

QString powerText(int value, bool nv80a, const ValueNames& names)
{
    const QStringList& table = nv80a ? names.powerNames : names.powerNamesB;
    const int last = nv80a ? 14 : 4;
    // Checked against the table's size too, as the caller supplies the tables: a shorter one gives
    // the error text instead of an index past its end.
    if (value >= 0 && value <= last && value < table.size())
        return u"发射功率:" + table.at(value);
    return QStringLiteral("发射功率:设置错误.");
}

QString baudText(int value, bool nv80a, const ValueNames& names)
{
    // Without an adjustable rate the value is not looked up; 4 is the one index worded as a normal
    // setting.
    if (!nv80a)
        return value == 4 ? QStringLiteral("波特率:9600bps") : QStringLiteral("波特率固定9600bps)");
    if (value >= 0 && value <= 6 && value < names.baudNames.size())
        return u"波特率:" + names.baudNames.at(value);
    return QStringLiteral("波特率:设置错误.");
}

} // namespace

FrameExplanation explainFrame(QStringView frameText, QStringView modeType, const ValueNames& names)
{
    const bool nv80a = modeType == u"NV_80A";
    FrameExplanation shown;
    shown.caption = u"（" + modeType + u"）模块 命令字解析";
    shown.powerCaption =
        nv80a ? QStringLiteral("RF Power 1Byte(0~14)") : QStringLiteral("RF Power 1Byte(0~4) ");
    shown.baudCaption =
        nv80a ? QStringLiteral("Baud 1Byte(0~6)波特率") : QStringLiteral("Baud 1Byte(4)波特率");

    // Converted before cutting, so the length and the pair positions count 8-bit units, not UTF-16
    // characters.
    const QByteArray digits = eightBitText(withoutBlanks(frameText));
    for (qsizetype n = 0; n < 18; ++n)
        shown.bytes[n] = fromEightBit(digits.mid(2 * n, 2));
    const auto& b = shown.bytes;

    // Power, baud and channel are read from bytes 7, 9 and 11, the second byte of their pairs; the
    // bytes before them appear only among the digit fields.
    if (digits.size() == kFrameDigits) {
        shown.results = {commandName(b[1]),
                         u"模块ID:0x" + b[2] + b[3],
                         u"网络ID:0x" + b[4] + b[5],
                         powerText(decimalOf(b[7]), nv80a, names),
                         baudText(decimalOf(b[9]), nv80a, names),
                         u"通信信道:0x" + b[11],
                         u"自定义数据:0x" + b[13] + b[14]};
    } else {
        // Only the first result is set and the other six stay empty. Six digits are a three-byte
        // version reply, such as "010005".
        shown.results[0] = digits.size() == kVersionDigits ? QStringLiteral("模块版本参数")
                                                           : QStringLiteral("设置参数长度错误");
    }
    return shown;
}
