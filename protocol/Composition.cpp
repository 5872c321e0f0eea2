/*
 * Turns the setup values into a set frame and back, and does the checksum tool's arithmetic on
 * frame text. Two ways lead to a frame: composeFrameFields works on texts and keeps what was
 * typed, while setFrameOf writes numbers into a CommandFrame and needs values that passed the
 * checks. The tool's remainder from checksumWork is what withChecksumReplaced expects.
 */
#include "protocol/Composition.h"

#include "common/GbkText.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

namespace {

// Characters `first` and `first + 1` (counted from 1), or what there is of them.
QString pairAt(const QString& text, qsizetype first)
{
    return first - 1 < text.size() ? text.mid(first - 1, 2) : QString();
}

} // namespace

QStringList composeFrameFields(const ParameterFields& fields)
{
    // Seventeen pairs of 00, so the bytes between the fields need no writing; the checksum is
    // appended as the eighteenth.
    QStringList frame(spanOf(FrameField::Checksum).first, QStringLiteral("00"));
    const auto put = [&frame](FrameField field, const QString& text) {
        const FieldSpan span = spanOf(field);
        // A one-byte field takes the text as it stands, however long; wider ones two characters
        // a byte.
        if (span.size == 1) {
            frame[span.first] = text;
            return;
        }
        // "1234" gives "12" and "34", "123" gives "12" and "3", and "12" leaves the second byte's
        // text empty.
        for (qsizetype i = 0; i < span.size; ++i)
            frame[span.first + i] = pairAt(text, 2 * i + 1);
    };
    const FrameCommand command =
        fields.keepAfterPowerOff ? FrameCommand::Set : FrameCommand::SetUntilPowerOff;
    put(FrameField::Header, ByteToHex2(kFrameHeader));
    put(FrameField::Command, ByteToHex2(codeOf(command)));
    put(FrameField::ModuleId, fields.nodeId);
    put(FrameField::NetworkId, fields.netId);
    put(FrameField::Power, bcdPairOf(fields.powerIndex));
    put(FrameField::ModuleSpeed, bcdPairOf(fields.baudIndex));
    put(FrameField::Channel, fields.channel);
    put(FrameField::UserData, fields.userData);
    put(FrameField::Length, ByteToHex2(kFrameLength));
    // In 64 bits: a channel text longer than the window allows adds up to the largest int.
    qint64 sum = 0;
    for (const QString& field : frame)
        sum += HexToInt(field);
    // Header, command and length alone add at least 0x116, more than the -1 of every bad field
    // together can take away, so the remainder is not negative.
    frame.append(ByteToHex2(static_cast<int>(sum % 256)));
    return frame;
}

CommandFrame setFrameOf(const ParameterFields& fields)
{
    CommandFrame frame(fields.keepAfterPowerOff ? FrameCommand::Set
                                                : FrameCommand::SetUntilPowerOff);
    // The cast holds four hex digits. A text that reads as -1 would become 0xFFFF, which is why
    // the values have to be checked first.
    const auto hex = [](const QString& text) { return static_cast<quint16>(HexToInt(text)); };
    frame.setField(FrameField::ModuleId, hex(fields.nodeId));
    frame.setField(FrameField::NetworkId, hex(fields.netId));
    // Reading the decimal pair as hex makes the BCD byte: index 10 gives "10" and then 0x10, not
    // 0x0A.
    frame.setField(FrameField::Power, hex(bcdPairOf(fields.powerIndex)));
    frame.setField(FrameField::ModuleSpeed, hex(bcdPairOf(fields.baudIndex)));
    frame.setField(FrameField::Channel, hex(fields.channel));
    frame.setField(FrameField::UserData, hex(fields.userData));
    // The constructor sealed a frame of zeros, so the checksum has to be written again.
    frame.seal();
    return frame;
}

ParameterFields valuesOf(const CommandFrame& frame)
{
    const auto index = [&frame](FrameField field) {
        return decimalValueOf(static_cast<quint8>(frame.field(field))).value_or(-1);
    };
    // The command is not consulted, so a SetUntilPowerOff frame also comes back as kept.
    return {.keepAfterPowerOff = true,
            .nodeId = frame.digits(FrameField::ModuleId),
            .netId = frame.digits(FrameField::NetworkId),
            .powerIndex = index(FrameField::Power),
            .baudIndex = index(FrameField::ModuleSpeed),
            .channel = frame.digits(FrameField::Channel),
            .userData = frame.digits(FrameField::UserData)};
}

QString frameTextOf(const QStringList& frameFields)
{
    return frameFields.join(u' ');
}

qsizetype checksumPairCount(qsizetype length)
{
    // An odd length leaves k - 0.5 pairs (k = length / 2), which goes to the even one of k - 1
    // and k.
    const qsizetype half = length / 2;
    // 36 digits give 17 pairs, which leaves the checksum out. 35 digits stand for 16.5 and give
    // 16; 37 stand for 17.5 and give 18.
    qsizetype pairs = half - 1;
    if (length % 2 == 1 && pairs % 2 != 0)
        pairs = half;
    // Lengths 0 and 1 have no pair before the last one; 0 would otherwise give -1.
    return qMax<qsizetype>(0, pairs);
}

ChecksumWork checksumWork(QStringView frameText)
{
    const QByteArray digits = toGbk(withoutBlanks(frameText));
    ChecksumWork work;
    const qsizetype pairs = checksumPairCount(digits.size());
    // The pair count never passes half the length, so the offset stays within the digits as
    // sliced() requires.
    for (qsizetype pair = 0; pair < pairs; ++pair)
        work.sum += HexPairToByte(QByteArrayView(digits).sliced(2 * pair));
    work.remainder = static_cast<int>(work.sum % 256);
    return work;
}

std::optional<QString> withChecksumReplaced(const QString& frameText, int remainder)
{
    const QByteArray text = toGbk(frameText);
    // The length is counted in GBK bytes, so a Chinese character counts as two.
    if (text.size() != kFrameTextLength)
        return std::nullopt;
    return fromGbk(text.left(kFrameTextLength - 2)) + ByteToHex2(remainder);
}
