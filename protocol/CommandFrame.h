#pragma once

#include "common/Phrase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// The 18-byte command frame: header 0xAA, command, IDs, power, baud, channel, user data, length
// 0x12 and a checksum, the low eight bits of the sum of bytes 1 to 17.

inline constexpr int kFrameBytes = 18;
inline constexpr int kFrameTextLength = 53; // 18 pairs with a blank between each two
// A version read is answered with three bytes, not a frame.
inline constexpr int kVersionReplyBytes = 3;

inline constexpr quint8 kFrameHeader = 0xAA;
inline constexpr quint8 kFrameLength = 0x12;

// The frame's second byte.
enum class FrameCommand : quint8 {
    Set = 0x5A,          // kept after power-off
    Confirmation = 0x5B, // the module's answer to a set
    Query = 0x5C,        // also the module's settings reply
    Version = 0x5D,
    SetUntilPowerOff = 0x5E,
};

constexpr quint8 codeOf(FrameCommand command)
{
    return static_cast<quint8>(command);
}

// The named fields of a frame. The bytes between them (7, 9, 11 and 13, counted from 1) and the
// one after the length are always 00.
enum class FrameField {
    Header,
    Command,
    ModuleId,
    NetworkId,
    Power,       // BCD of an index into the type's power list
    ModuleSpeed, // BCD of an index into the module speeds
    Channel,
    UserData,
    Length,
    Checksum,
};

// Where a field stands: its first byte, counted from 0, and how many bytes it has.
struct FieldSpan {
    qsizetype first = 0;
    qsizetype size = 1;
};

// The one place for the frame's layout.
constexpr FieldSpan spanOf(FrameField field)
{
    switch (field) {
    case FrameField::Header:
        return {0, 1};
    case FrameField::Command:
        return {1, 1};
    case FrameField::ModuleId:
        return {2, 2};
    case FrameField::NetworkId:
        return {4, 2};
    case FrameField::Power:
        return {7, 1};
    case FrameField::ModuleSpeed:
        return {9, 1};
    case FrameField::Channel:
        return {11, 1};
    case FrameField::UserData:
        return {13, 2};
    case FrameField::Length:
        return {15, 1};
    case FrameField::Checksum:
        break;
    }
    return {kFrameBytes - 1, 1};
}

// The fields a module keeps, in the order the frame carries them.
inline constexpr std::array<FrameField, 6> kSettingsFields{
    FrameField::ModuleId,    FrameField::NetworkId, FrameField::Power,
    FrameField::ModuleSpeed, FrameField::Channel,   FrameField::UserData};

// The digits of a field in a frame's hex text without blanks; shorter or empty where the text
// ends early.
QStringView digitsOf(QStringView digits, FrameField field);

// A whole frame as a value: every field read and written through its span.
class CommandFrame {
public:
    // A frame of the command with every other field 00, sealed. Its length byte is 12, but 00 in a
    // version read, as modules expect that frame.
    explicit CommandFrame(FrameCommand command = FrameCommand::Query);

    // Nothing unless the bytes are exactly one frame long; header and checksum are not checked.
    static std::optional<CommandFrame> fromBytes(QByteArrayView bytes);
    // The same from hex text, spaced or not.
    static std::optional<CommandFrame> fromText(QStringView text);

    QByteArray bytes() const;
    // "AA 5C 00 …": upper-case pairs, one blank between neighbours.
    QString text() const;

    quint16 field(FrameField field) const;
    void setField(FrameField field, quint16 value);
    // The field as its hex digits, two a byte: "1234".
    QString digits(FrameField field) const;

    quint8 commandCode() const { return static_cast<quint8>(field(FrameField::Command)); }
    // The checksum the other 17 bytes call for.
    quint8 expectedChecksum() const;
    // The length byte its command calls for: 12, but 00 in a version read.
    quint8 expectedLength() const;
    // Writes the checksum the other bytes call for.
    void seal();

    // The settings fields alike: the frames set, confirm or report the same settings.
    bool sameSettingsAs(const CommandFrame& other) const;

    friend bool operator==(const CommandFrame&, const CommandFrame&) = default;

private:
    std::array<quint8, kFrameBytes> m_bytes{};
};

// The bytes that stand between the fields (7, 9, 11 and 13, counted from 1) and the one after the
// length, counted from 0: always 00.
inline constexpr std::array<qsizetype, 5> kReservedBytes{6, 8, 10, 12, 16};

// Why `frame` is not a whole frame with `command`: its size, header, command, length byte (12, or
// 00 in a version read) or checksum. Nothing when it is one. Shown: in the operator's language;
// Recorded: in Chinese, for a batch's report.
std::optional<QString> frameProblem(QByteArrayView frame, FrameCommand command,
                                    Wording wording = Wording::Shown);
// The same, to be worded later.
std::optional<Phrase> frameProblemPhrase(QByteArrayView frame, FrameCommand command);
// Why the bytes are no frame with `command` at all: their size, header or command.
std::optional<Phrase> frameShapeProblemPhrase(QByteArrayView bytes, FrameCommand command);
// Why a frame's own bytes contradict it: a length byte other than its command's, or a checksum
// other than the sum.
std::optional<Phrase> frameIntegrityProblemPhrase(const CommandFrame& frame);
// Which byte that is always 00 is not.
std::optional<Phrase> reservedBytesProblemPhrase(const CommandFrame& frame);

// What is wrong with bytes explained as a frame: a size that is neither a frame's nor a version
// reply's, a length byte other than the command's, a checksum other than the sum, in the
// operator's language. Empty when nothing is.
QStringList frameFaults(QByteArrayView bytes);

// The fixed frames, as the window shows and sends them.
inline constexpr QStringView kQueryFrame = u"AA 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 18";
inline constexpr QStringView kVersionFrame =
    u"AA 5D 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 07";
inline constexpr QStringView kFactoryResetFrame =
    u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E";

// The low eight bits of the sum of the bytes.
quint8 checksumOf(QByteArrayView bytes);

// A list index as the BCD pair the module expects: 9 gives "09", 10 gives "10".
QString bcdPairOf(int index);

// Two characters read as a decimal number, as a BCD byte is read back; nothing when they are not
// decimal digits ("0A", or nothing left).
std::optional<int> decimalValueOf(QStringView digits);
// The same for a byte: 0x10 gives 10, 0x0A nothing.
std::optional<int> decimalValueOf(quint8 bcd);
