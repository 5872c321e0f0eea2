/*
 * Explains a frame text to the operator, worded for one module type. explainFrame sets the
 * captions, cuts the text into 18 byte cells whatever its length, and reads the cells as fields
 * only when there are exactly 36 digits. Header, length byte and checksum are not judged here. The
 * helpers take digits as text, so a value they cannot read becomes a dash or a message and the
 * other lines are still filled.
 */
#include "protocol/FrameExplanation.h"

#include "common/GbkText.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"

#include <QCoreApplication>

namespace {

// 36 digits for a frame and 6 for a version reply, both counted once the blanks are gone.
constexpr qsizetype kFrameDigits = 2 * kFrameBytes;
constexpr qsizetype kVersionDigits = 2 * kVersionReplyBytes;

// The code is compared as text, so its letters have to be in the case ByteToHex2 writes. The
// Version and SetUntilPowerOff codes have no name here and give the dash, as an unknown code does.
QString commandName(const QString& code)
{
    if (code == ByteToHex2(codeOf(FrameCommand::Set)))
        return QCoreApplication::translate("FrameExplanation", "设置");
    if (code == ByteToHex2(codeOf(FrameCommand::Confirmation)))
        return QCoreApplication::translate("FrameExplanation", "设置确认(返回)");
    if (code == ByteToHex2(codeOf(FrameCommand::Query)))
        return QCoreApplication::translate("FrameExplanation", "查询");
    return QStringLiteral("-");
}

// The digits of a field's bytes, as the explainer shows them.
QString fieldText(const std::array<QString, kFrameBytes>& bytes, FrameField field)
{
    const FieldSpan span = spanOf(field);
    QString digits;
    // Joins the cells of the field: "12" and "34" give the module ID "1234".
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
    // The same index can mean another power for another type; an index without a name is shown as
    // a wrong setting.
    if (const std::optional<QString> name = type.powerName(value))
        return QCoreApplication::translate("FrameExplanation", "发射功率:%1").arg(*name);
    return QCoreApplication::translate("FrameExplanation", "发射功率:设置错误.");
}

// Only NV_80A modules change their speed; the others are read as fixed at 9600 bit/s.
QString baudText(int value, const ModuleType& type)
{
    // Index 4 is 9600 bit/s. Any other value, the -1 of unreadable digits included, gets the
    // fixed-speed wording and not an error.
    if (!type.isNV80A())
        return value == 4 ? QCoreApplication::translate("FrameExplanation", "波特率:9600bps")
                          : QCoreApplication::translate("FrameExplanation", "波特率固定9600bps)");
    const QStringList names = moduleSpeedNames();
    // The lower bound catches the -1 from decimalOf, which at() must not be given.
    if (value >= 0 && value < names.size())
        return QCoreApplication::translate("FrameExplanation", "波特率:%1").arg(names.at(value));
    return QCoreApplication::translate("FrameExplanation", "波特率:设置错误.");
}

} // namespace

FrameExplanation explainFrame(QStringView frameText, const ModuleType& type)
{
    const bool nv80a = type.isNV80A();
    FrameExplanation shown;
    shown.caption = QCoreApplication::translate("FrameExplanation", "（%1）模块 命令字解析")
                        .arg(type.identifier());
    // The ranges in these captions are written out, so a change to a power list or to the module
    // speeds has to be repeated here.
    shown.powerCaption =
        nv80a ? QStringLiteral("RF Power 1Byte(0~14)") : QStringLiteral("RF Power 1Byte(0~4) ");
    shown.baudCaption =
        nv80a ? QCoreApplication::translate("FrameExplanation", "Baud 1Byte(0~6)波特率")
              : QCoreApplication::translate("FrameExplanation", "Baud 1Byte(4)波特率");

    const QByteArray digits = toGbk(withoutBlanks(frameText));
    // mid() past the end gives nothing, so a short text leaves its last cells empty, while digits
    // after the 36th are not shown.
    for (qsizetype n = 0; n < kFrameBytes; ++n)
        shown.bytes[n] = fromGbk(digits.mid(2 * n, 2));
    // Reads the cells by reference, so it is of use only after the loop has filled them.
    const auto field = [&shown](FrameField field) { return fieldText(shown.bytes, field); };

    // With exactly 36 digits no cell is empty or short. That they are hex is not tested, so other
    // characters appear in the ID, channel and user data lines as they were typed.
    if (digits.size() == kFrameDigits) {
        shown.results = {commandName(field(FrameField::Command)),
                         QCoreApplication::translate("FrameExplanation", "模块ID:0x%1")
                             .arg(field(FrameField::ModuleId)),
                         QCoreApplication::translate("FrameExplanation", "网络ID:0x%1")
                             .arg(field(FrameField::NetworkId)),
                         powerText(decimalOf(field(FrameField::Power)), type),
                         baudText(decimalOf(field(FrameField::ModuleSpeed)), type),
                         QCoreApplication::translate("FrameExplanation", "通信信道:0x%1")
                             .arg(field(FrameField::Channel)),
                         QCoreApplication::translate("FrameExplanation", "自定义数据:0x%1")
                             .arg(field(FrameField::UserData))};
    } else {
        // Only the first line is written; the other results keep their initial value. A version
        // reply is known by its length alone.
        shown.results[0] =
            digits.size() == kVersionDigits
                ? QCoreApplication::translate("FrameExplanation", "模块版本参数")
                : QCoreApplication::translate("FrameExplanation", "设置参数长度错误");
    }
    return shown;
}
