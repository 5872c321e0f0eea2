// The setup group's checks and the frame it composes, and the checksum tool, on any field texts
// and list indexes: a command-line caller is not held to the window's field lengths or lists.
// A frame composed from fields the window accepts must carry the checksum the tool computes.
//
// Input: a byte whose bit 0 picks UTF-8 or UTF-16 (FuzzInput.h) and bit 1 keeps the settings
// after power-off; the power and baud indexes, four bytes each; then the text, split at LF into
// module ID, network ID, channel, user data, and the rest for the checksum tool.

#include "FuzzInput.h"
#include "protocol/Composition.h"
#include "protocol/FieldChecks.h"
#include "protocol/HexCodec.h"

#include <array>

namespace {

constexpr std::array<QStringView, 4> kTypes{u"NV_80A", u"ARV_A", u"ARV_B", u"-"};
constexpr std::array<CheckedField, 4> kFields{CheckedField::NodeId, CheckedField::NetId,
                                              CheckedField::Channel, CheckedField::UserData};

bool isHexOfLength(const QString& text, qsizetype length)
{
    return text.size() == length && HexToInt(text) >= 0;
}

// What the window can hand the composition: checked fields, a list entry of its lists.
bool windowCouldMake(const ParameterFields& fields)
{
    return isHexOfLength(fields.nodeId, 4) && isHexOfLength(fields.netId, 4) &&
           isHexOfLength(fields.channel, 2) && isHexOfLength(fields.userData, 4) &&
           fields.powerIndex >= 0 && fields.powerIndex < 100 && fields.baudIndex >= 0 &&
           fields.baudIndex < 100;
}

void checkTheTool(const QString& text)
{
    const ChecksumWork work = checksumWork(text);
    fuzz::require(work.sum >= 0 && work.remainder == work.sum % 256, "sum and its remainder");
    withChecksumReplaced(text, work.remainder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(data, size);
    if (input.size() < 9)
        return 0;
    const auto flags = static_cast<std::uint8_t>(input.front());
    QByteArray textBytes = input.sliced(9).toByteArray();
    textBytes.prepend(static_cast<char>(flags));
    const QString text = fuzz::textOf(textBytes);
    const QStringList parts = text.split(u'\n');
    const auto part = [&parts](qsizetype i) { return i < parts.size() ? parts.at(i) : QString(); };

    const ParameterFields fields{.keepAfterPowerOff = (flags & 2u) != 0,
                                 .nodeId = part(0),
                                 .netId = part(1),
                                 .powerIndex = fuzz::intAt(input, 1),
                                 .baudIndex = fuzz::intAt(input, 5),
                                 .channel = part(2),
                                 .userData = part(3)};
    for (const CheckedField field : kFields)
        for (const QStringView type : kTypes)
            for (qsizetype i = 0; i < 4; ++i)
                fieldCheckMessages(field, part(i), ModuleType(type.toString()));

    const QStringList frame = composeFrameFields(fields);
    fuzz::require(frame.size() == 18, "eighteen fields");
    fuzz::require(isHexOfLength(frame.last(), 2), "the checksum is a hex pair");
    const QString frameText = frameTextOf(frame);
    if (windowCouldMake(fields))
        fuzz::require(checksumWork(frameText).remainder == HexToInt(frame.last()),
                      "the tool agrees with the composed checksum");
    checkTheTool(frameText);
    checkTheTool(parts.mid(4).join(u'\n'));
    return 0;
}
