/*
 * Builds, reads, seals and checks the 18-byte command frame, and holds the checksum and BCD
 * helpers that go with it. A frame comes from a command code, from raw bytes or from hex text; on
 * the way in from bytes or text only the size is checked. After that its fields are read and
 * written through spanOf, so the layout stands in one place. Setting a field leaves the checksum
 * as it was, so seal() has to come last. The Phrase checks go from shape to integrity and stop at
 * the first problem, while frameFaults can list two at once.
 */
#include "protocol/CommandFrame.h"

#include "protocol/HexCodec.h"

#include <QCoreApplication>

#include <limits>

namespace {

// A problem, marked in this file's context, its arguments texts no language changes.
Phrase problem(const char* source, const QStringList& arguments)
{
    QList<Phrase> phrases;
    for (const QString& argument : arguments)
        phrases.append(Phrase::text(argument));
    return Phrase::of("CommandFrame", source, phrases);
}

} // namespace

QStringView digitsOf(QStringView digits, FrameField field)
{
    const FieldSpan span = spanOf(field);
    // Two digits stand for one byte, so offsets and sizes double: the module ID, two bytes from
    // byte 2, is digits 4 to 7 counted from 0.
    const qsizetype first = 2 * span.first;
    // A field that starts past the end gives an empty view; one that is cut short gives the digits
    // there are, as mid() stops at the end.
    if (first >= digits.size())
        return {};
    return digits.mid(first, 2 * span.size);
}

CommandFrame::CommandFrame(FrameCommand command)
{
    setField(FrameField::Header, kFrameHeader);
    setField(FrameField::Command, codeOf(command));
    // The command has to be in place by now, because expectedLength() reads it back from the
    // bytes.
    setField(FrameField::Length, expectedLength());
    // Last, as the sum covers all the bytes before it: for a query 0xAA + 0x5C + 0x12 is 0x118,
    // which leaves 0x18.
    seal();
}

std::optional<CommandFrame> CommandFrame::fromBytes(QByteArrayView bytes)
{
    // The exact size keeps the loop below inside both arrays.
    if (bytes.size() != kFrameBytes)
        return std::nullopt;
    // This starts as a sealed query, but all 18 bytes are overwritten, the checksum included, so a
    // wrong one that was received stays visible to the integrity check.
    CommandFrame frame;
    for (qsizetype i = 0; i < kFrameBytes; ++i)
        frame.m_bytes.at(i) = static_cast<quint8>(bytes[i]);
    return frame;
}

std::optional<CommandFrame> CommandFrame::fromText(QStringView text)
{
    return fromBytes(HexTextToBytes(withoutBlanks(text)));
}

QByteArray CommandFrame::bytes() const
{
    // The constructor copies the bytes, so the result may outlive the frame.
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), kFrameBytes);
}

QString CommandFrame::text() const
{
    // A blank left at either end would make the text longer than kFrameTextLength, which counts 18
    // pairs and 17 blanks.
    return BytesToHexText(bytes()).trimmed();
}

// Fields of two bytes are big-endian, as IDs are written: 12 34 is 0x1234.
quint16 CommandFrame::field(FrameField field) const
{
    const FieldSpan span = spanOf(field);
    quint16 value = 0;
    // Each turn moves what was read up by one byte: 0x12 becomes 0x1200 and then 0x1234. A
    // one-byte field leaves the high byte 0.
    for (qsizetype i = 0; i < span.size; ++i)
        value = static_cast<quint16>(value << 8 | m_bytes.at(span.first + i));
    return value;
}

void CommandFrame::setField(FrameField field, quint16 value)
{
    const FieldSpan span = spanOf(field);
    // Filled from the last byte back, the low byte first: 0x1234 writes 34, then 12. A one-byte
    // field keeps the low eight bits and drops the rest without notice.
    for (qsizetype i = span.size - 1; i >= 0; --i, value >>= 8)
        m_bytes.at(span.first + i) = static_cast<quint8>(value & 0xFF);
}

QString CommandFrame::digits(FrameField field) const
{
    // The number alone loses its leading zeros, so it is padded to the field's width: 0x000A in an
    // ID gives "000A".
    return QString::number(this->field(field), 16)
        .rightJustified(2 * spanOf(field).size, u'0')
        .toUpper();
}

quint8 CommandFrame::expectedChecksum() const
{
    // The checksum stands at offset 17, so this sums the 17 bytes before it and never the checksum
    // itself.
    return checksumOf(bytes().first(spanOf(FrameField::Checksum).first));
}

quint8 CommandFrame::expectedLength() const
{
    // Decided by the command byte as it stands; a code outside FrameCommand also calls for 0x12.
    return commandCode() == codeOf(FrameCommand::Version) ? 0 : kFrameLength;
}

void CommandFrame::seal()
{
    // Only the checksum is written. A frame whose command is changed after construction keeps its
    // old length byte.
    setField(FrameField::Checksum, expectedChecksum());
}

bool CommandFrame::sameSettingsAs(const CommandFrame& other) const
{
    // Header, command, length, checksum and the bytes between the fields do not count, so a set
    // frame can be compared with its confirmation.
    for (const FrameField settings : kSettingsFields)
        if (field(settings) != other.field(settings))
            return false;
    return true;
}

std::optional<QString> frameProblem(QByteArrayView bytes, FrameCommand command, Wording wording)
{
    const std::optional<Phrase> phrase = frameProblemPhrase(bytes, command);
    return phrase ? std::optional(phrase->words(wording)) : std::nullopt;
}

std::optional<Phrase> frameProblemPhrase(QByteArrayView bytes, FrameCommand command)
{
    // The shape goes first because it reports every size other than 18; past this point
    // fromBytes() must hold a frame, and it can be dereferenced.
    if (std::optional<Phrase> shape = frameShapeProblemPhrase(bytes, command))
        return shape;
    return frameIntegrityProblemPhrase(*CommandFrame::fromBytes(bytes));
}

std::optional<Phrase> frameShapeProblemPhrase(QByteArrayView bytes, FrameCommand command)
{
    const std::optional<CommandFrame> frame = CommandFrame::fromBytes(bytes);
    if (!frame)
        return problem(QT_TRANSLATE_NOOP("CommandFrame", "不是18字节的命令帧(收到%1字节)"),
                       {QString::number(bytes.size())});
    if (const quint16 header = frame->field(FrameField::Header); header != kFrameHeader)
        return problem(QT_TRANSLATE_NOOP("CommandFrame", "帧头不是AA(收到%1)"),
                       {ByteToHex2(header)});
    if (frame->commandCode() != codeOf(command))
        return problem(QT_TRANSLATE_NOOP("CommandFrame", "命令字不是%1(收到%2)"),
                       {ByteToHex2(codeOf(command)), ByteToHex2(frame->commandCode())});
    return std::nullopt;
}

std::optional<Phrase> frameIntegrityProblemPhrase(const CommandFrame& frame)
{
    // A damaged length byte usually upsets the sum too, so it is tested first and named as the
    // cause.
    if (const quint16 length = frame.field(FrameField::Length); length != frame.expectedLength())
        return problem(QT_TRANSLATE_NOOP("CommandFrame", "长度字节不是%1(收到%2)"),
                       {ByteToHex2(frame.expectedLength()), ByteToHex2(length)});
    const quint16 checksum = frame.field(FrameField::Checksum);
    if (checksum != frame.expectedChecksum())
        return problem(QT_TRANSLATE_NOOP("CommandFrame", "校验码错误(应为%1，收到%2)"),
                       {ByteToHex2(frame.expectedChecksum()), ByteToHex2(checksum)});
    return std::nullopt;
}

std::optional<Phrase> reservedBytesProblemPhrase(const CommandFrame& frame)
{
    const QByteArray bytes = frame.bytes();
    // Stops at the first byte that is not 00. The message counts from 1, so index 6 is named as
    // byte 7.
    for (const qsizetype at : kReservedBytes)
        if (bytes.at(at) != 0)
            return problem(QT_TRANSLATE_NOOP("CommandFrame", "第%1字节应为00(收到%2)"),
                           {QString::number(at + 1), ByteToHex2(quint8(bytes.at(at)))});
    return std::nullopt;
}

QStringList frameFaults(QByteArrayView bytes)
{
    const std::optional<CommandFrame> frame = CommandFrame::fromBytes(bytes);
    if (!frame) {
        // A version reply is known by its three bytes alone; their content is not looked at. Empty
        // input goes on to the length message with 0 bytes.
        if (bytes.size() == kVersionReplyBytes)
            return {};
        return {QCoreApplication::translate("CommandFrame",
                                            "长度错误：命令帧是 %1 字节，这里有 %2 字节")
                    .arg(QString::number(kFrameBytes), QString::number(bytes.size()))};
    }
    // Header and command are not judged here. Both faults below may be listed together, unlike in
    // frameIntegrityProblemPhrase.
    QStringList faults;
    const quint8 length = frame->expectedLength();
    if (frame->field(FrameField::Length) != length)
        faults.append(
            QCoreApplication::translate("CommandFrame", "长度字节错误：应为 %1，这里是 %2")
                .arg(ByteToHex2(length), frame->digits(FrameField::Length)));
    if (frame->field(FrameField::Checksum) != frame->expectedChecksum())
        faults.append(
            QCoreApplication::translate("CommandFrame", "校验码错误：应为 %1，这里是 %2")
                .arg(ByteToHex2(frame->expectedChecksum()), frame->digits(FrameField::Checksum)));
    return faults;
}

quint8 checksumOf(QByteArrayView bytes)
{
    // The sum may wrap on very long input without harm, since the range of unsigned is a multiple
    // of 256 and the low byte stays right.
    unsigned sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    return static_cast<quint8>(sum & 0xFFu);
}

// Adding 100 gives three digits whose last two are the pair: 4 becomes 104, then "04". Only 0 to
// 99 come out as themselves; 100 gives "00" and -1 gives "9".
QString bcdPairOf(int index)
{
    // In 64 bits: a caller outside the window may pass any int, the largest included.
    return QString::number(qint64{index} + 100).mid(1, 2);
}

std::optional<int> decimalValueOf(QStringView digits)
{
    // No digits means no value, not 0.
    if (digits.isEmpty())
        return std::nullopt;
    // The decoders pass two digits; a longer text stops growing at the largest int, as HexToInt
    // does, so it reads as a value past every table rather than as a small one.
    qint64 value = 0;
    for (const QChar c : digits) {
        // Only ASCII digits pass; QChar::isDigit would let in the digits of other scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Capping at every digit keeps the next multiplication by ten well inside 64 bits.
        value = qMin<qint64>(value * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

std::optional<int> decimalValueOf(quint8 bcd)
{
    // Each half of the byte is one decimal digit: 0x14 splits into 1 and 4 and gives 14, while
    // 0x1A has 10 as its units and gives nothing.
    const int tens = bcd >> 4;
    const int units = bcd & 0x0F;
    if (tens > 9 || units > 9)
        return std::nullopt;
    return tens * 10 + units;
}
