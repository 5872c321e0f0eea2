/*
 * Plays the module's end of a framed serial protocol, without timing or input and output of its
 * own. Bytes pile up in m_pending, receive() cuts whole frames out of them, and answer() replies
 * from the stored settings or changes them. Settings and speed outlive takeOut(), so that
 * putBack() can bring the same module back while pressIn() starts a fresh one. A set counts as
 * verified once a query follows it.
 */
#include "VirtualModule.h"

#include <array>

namespace {

constexpr int kFrameBytes = 18;
constexpr char kHeader = '\xAA';
constexpr quint8 kQuery = 0x5C;
constexpr quint8 kVersion = 0x5D;
constexpr quint8 kSetAndKeep = 0x5A;
constexpr quint8 kSetWithoutKeeping = 0x5E;
constexpr quint8 kSetConfirmed = 0x5B;
// Byte 10 of a frame; its fields start at byte 3.
constexpr qsizetype kSpeedInFrame = 9;
constexpr qsizetype kSpeedInFields = 7;

constexpr std::array kSpeeds{600, 1200, 2400, 4800, 9600, 19200, 38400};

bool isSet(quint8 command)
{
    return command == kSetAndKeep || command == kSetWithoutKeeping;
}

} // namespace

VirtualModule::VirtualModule(ModuleTraits traits)
    : m_traits(std::move(traits))
    , m_settings(factorySettings(m_traits.speed))
    , m_speed(m_traits.speed)
{
}

// Header, command, 13 field bytes, length, a zero and the checksum make 18 bytes; shorter fields
// are padded with zeros, longer ones cut. The checksum is the low byte of the sum of all before
// it: for a query reply with factory settings, AA + 5C + 04 + 64 + 12 is 180 in hex, so 80.
QByteArray VirtualModule::frame(quint8 command, const QByteArray& fields, quint8 length)
{
    QByteArray bytes;
    bytes.append(kHeader);
    bytes.append(static_cast<char>(command));
    bytes.append(fields.left(13).leftJustified(13, '\0'));
    bytes.append(static_cast<char>(length));
    bytes.append('\0');
    unsigned sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    bytes.append(static_cast<char>(sum & 0xFF));
    return bytes;
}

std::optional<int> VirtualModule::speedOfIndex(quint8 index)
{
    // BCD 00 to 06 reads the same as the binary numbers 0 to 6.
    if (index >= kSpeeds.size())
        return std::nullopt;
    return kSpeeds.at(index);
}

std::optional<int> VirtualModule::requestedSpeed(QByteArrayView frame)
{
    if (frame.size() < kFrameBytes || frame.at(0) != kHeader ||
        !isSet(static_cast<quint8>(frame.at(1))))
        return std::nullopt;
    return speedOfIndex(static_cast<quint8>(frame.at(kSpeedInFrame)));
}

StoredSettings VirtualModule::factorySettings(std::optional<int> speed)
{
    StoredSettings settings;
    // With no speed, or one not in the table, the default fields stay, whose speed index 4 means
    // 9600.
    for (quint8 index = 0; speed && index < kSpeeds.size(); ++index)
        if (kSpeeds.at(index) == *speed)
            settings.fields[kSpeedInFields] = static_cast<char>(index);
    return settings;
}

void VirtualModule::takeOut()
{
    m_in = false;
    m_pending.clear();
    // A query to the module that comes next must not verify a set made on this one.
    m_setAwaitingQuery = false;
}

void VirtualModule::pressIn()
{
    m_in = true;
    m_settings = factorySettings(m_traits.speed);
    m_speed = m_traits.speed;
    m_pending.clear();
    m_setAwaitingQuery = false;
}

void VirtualModule::putBack()
{
    m_in = true;
    m_pending.clear();
    m_setAwaitingQuery = false;
}

QList<QByteArray> VirtualModule::receive(QByteArrayView bytes)
{
    if (!m_in)
        return {};
    m_pending.append(bytes.data(), bytes.size());
    QList<QByteArray> answers;
    for (;;) {
        const qsizetype header = m_pending.indexOf(kHeader);
        // Without a header nothing pending can begin a frame, so all of it goes. Each pass then
        // either takes 18 bytes or returns, leaving a partial frame for the next call: one stray
        // byte, a whole frame and a lone AA give at most one answer and keep the AA.
        m_pending.remove(0, header < 0 ? m_pending.size() : header);
        if (m_pending.size() < kFrameBytes)
            return answers;
        const QByteArray received = m_pending.left(kFrameBytes);
        m_pending.remove(0, kFrameBytes);
        const QByteArray reply = answer(received);
        if (!reply.isEmpty())
            answers.append(reply);
    }
}

QByteArray VirtualModule::answer(const QByteArray& received)
{
    const auto command = static_cast<quint8>(received.at(1));
    if (command == kQuery) {
        // Two sets followed by two queries count once: the first query clears the flag. The caller
        // compares the count before and after receive() to notice a verification.
        m_verifiedSets += m_setAwaitingQuery ? 1 : 0;
        m_setAwaitingQuery = false;
        return frame(kQuery, m_settings.fields);
    }
    if (command == kVersion)
        return m_traits.versionBytes;
    if (isSet(command)) {
        store(received);
        m_setAwaitingQuery = true;
        // A faulty module claims what it was asked, so only the verification can tell.
        return frame(kSetConfirmed, received.mid(2, 13));
    }
    return {};
}

void VirtualModule::store(const QByteArray& setFrame)
{
    if (m_traits.ignoresSets)
        return;
    // All 13 fields are kept as they came, even when their speed index is not in the table;
    // m_speed then stays as it was.
    m_settings.fields = setFrame.mid(2, 13);
    // A module fixed at a speed takes the one it is set to; one that hears every speed stays so.
    if (const std::optional<int> speed = requestedSpeed(setFrame); speed && m_speed)
        m_speed = speed;
}
