/*
 * Builds the packets of a link test and finds them again in the byte stream of a port. Encoding
 * writes a fixed heading, the payload and a CRC, with numbers in big-endian order. The reader
 * keeps unfinished bytes in m_pending between calls, looks for the marker, and judges a candidate
 * once a full packet's length is there. Call read() for each piece that comes in and finish() once
 * at the end, which reports a half-received packet and empties the reader.
 */
#include "linktest/LinkPacket.h"

#include <QtEndian>

namespace {

// Two bytes no module and no ASCII text starts a message with.
constexpr char kMarker[] = {'\xA7', '\x51'};
constexpr qsizetype kMarkerBytes = 2;
// Each offset is the one before plus that field's width: marker 2, test 2, direction 1, sequence
// 4, time 8, so the payload starts at 17. With 2 bytes of CRC that makes the 19 of kOverhead; a
// changed field must move all offsets after it.
constexpr qsizetype kTestAt = 2;
constexpr qsizetype kDirectionAt = 4;
constexpr qsizetype kSequenceAt = 5;
constexpr qsizetype kSentAt = 9;
constexpr qsizetype kPayloadAt = 17;
constexpr qsizetype kCrcBytes = 2;

QByteArrayView marker()
{
    return {kMarker, kMarkerBytes};
}

// Leaves out the marker in front and the CRC field behind, so the sender can call it while that
// field still holds zero and the reader gets the same value. The packet must be at least 4 bytes
// long.
quint16 crcOf(QByteArrayView packet)
{
    return qChecksum(packet.sliced(kMarkerBytes, packet.size() - kMarkerBytes - kCrcBytes));
}

template <typename T> T fieldAt(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<T>(bytes.constData() + at);
}

// A damaged byte can hold any value, so it is compared and not cast: an enum value outside the two
// would reach the tallies.
std::optional<LinkDirection> directionOf(quint8 value)
{
    if (value == quint8(LinkDirection::AToB))
        return LinkDirection::AToB;
    if (value == quint8(LinkDirection::BToA))
        return LinkDirection::BToA;
    return std::nullopt;
}

// The field's width on the wire is that of T, so the callers' types are part of the format.
template <typename T> void append(QByteArray& bytes, T value)
{
    char field[sizeof(T)];
    qToBigEndian(value, field);
    bytes.append(field, sizeof(T));
}

} // namespace

static_assert(kPayloadAt + kCrcBytes == LinkPacket::kOverhead);

QByteArray LinkPacket::encoded() const
{
    QByteArray bytes;
    bytes.reserve(kOverhead + payload.size());
    bytes.append(marker());
    append(bytes, test);
    append(bytes, quint8(direction));
    append(bytes, sequence);
    append(bytes, sentUs);
    bytes.append(payload);
    append(bytes, quint16(0));
    qToBigEndian(crcOf(bytes), bytes.data() + bytes.size() - kCrcBytes);
    return bytes;
}

QByteArray LinkPacket::payloadFor(quint32 sequence, int size)
{
    QByteArray payload(size, Qt::Uninitialized);
    // Sequence 1 gives 32, 39, 46 and so on: 31 + 1 to start with, then 7 more per byte, cut to 8
    // bits.
    for (int i = 0; i < size; ++i)
        payload[i] = char((sequence * 31 + quint32(i) * 7 + 1) & 0xFF);
    return payload;
}

LinkPacketReader::LinkPacketReader(quint16 test, int payloadSize, quint32 sequences)
    : m_test(test)
    , m_packetBytes(LinkPacket::kOverhead + payloadSize)
    , m_sequences(sequences)
{
}

QList<LinkArrival> LinkPacketReader::read(QByteArrayView bytes, qint64 nowUs)
{
    m_pending.append(bytes);
    QList<LinkArrival> arrivals;
    // The search walks on through what came; what it has passed is dropped once, at the end, so
    // that a long run of false markers costs no more than its length.
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = m_pending.indexOf(marker(), at);
        if (start < 0) {
            // Half a marker may end what came so far.
            at = m_pending.endsWith(kMarker[0]) ? m_pending.size() - 1 : m_pending.size();
            break;
        }
        at = start;
        // The marker stays at the front of m_pending, and the next call takes the packet up again
        // with more bytes.
        if (m_pending.size() - at < m_packetBytes)
            break;
        const QByteArrayView candidate = QByteArrayView(m_pending).sliced(at, m_packetBytes);
        // The heading is read as damaged first and turned into an intact arrival if the CRC holds.
        // A whole packet of another test yields no arrival but is still skipped in full.
        std::optional<LinkArrival> arrival = damagedAt(at, nowUs);
        if (crcOf(candidate) == fieldAt<quint16>(candidate, m_packetBytes - kCrcBytes)) {
            if (arrival) {
                arrival->intact = true;
                arrivals.append(*arrival);
            }
            at += m_packetBytes;
            continue;
        }
        if (arrival)
            arrivals.append(*arrival);
        // One byte on, not one packet: a packet cut short has the start of the next one inside its
        // stretch, and that must still be found.
        ++at;
    }
    m_pending.remove(0, at);
    return arrivals;
}

QList<LinkArrival> LinkPacketReader::finish(qint64 nowUs)
{
    // After this read m_pending is empty, ends in half a marker or begins with a marker, so offset
    // 0 is the only place to look.
    QList<LinkArrival> arrivals = read({}, nowUs);
    if (std::optional<LinkArrival> damaged = damagedAt(0, nowUs))
        arrivals.append(*damaged);
    m_pending.clear();
    return arrivals;
}

// The packet whose heading starts at `start`, taken as damaged; none where the heading is not
// one of this test's, or is cut short.
std::optional<LinkArrival> LinkPacketReader::damagedAt(qsizetype start, qint64 nowUs) const
{
    const QByteArrayView heading = QByteArrayView(m_pending).sliced(start);
    // The length is checked first, as the field reads below do not check it themselves.
    if (heading.size() < kPayloadAt || !heading.startsWith(marker()) ||
        fieldAt<quint16>(heading, kTestAt) != m_test)
        return std::nullopt;
    const std::optional<LinkDirection> direction = directionOf(quint8(heading.at(kDirectionAt)));
    const auto sequence = fieldAt<quint32>(heading, kSequenceAt);
    if (!direction || sequence >= m_sequences)
        return std::nullopt;
    return LinkArrival{.intact = false,
                       .direction = *direction,
                       .sequence = sequence,
                       .sentUs = fieldAt<qint64>(heading, kSentAt),
                       .receivedUs = nowUs};
}
