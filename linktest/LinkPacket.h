#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Which way a packet of a link test goes. In an echo test every packet leaves A and comes back to
// it.
enum class LinkDirection : quint8 { AToB = 0, BToA = 1 };

// One packet of a link test: a start marker, the test's own number (a packet of an earlier test,
// still in a module, is not this test's), its direction and sequence number, when it was sent on
// the clock both ends read, the payload, and a CRC over all of it but the marker.
struct LinkPacket {
    quint16 test = 0;
    LinkDirection direction = LinkDirection::AToB;
    quint32 sequence = 0;
    qint64 sentUs = 0;
    QByteArray payload;

    QByteArray encoded() const;
    // The bytes a packet takes on the port beside its payload.
    static constexpr int kOverhead = 19;
    // The payload of packet `sequence`: a pattern the receiver need not know, different in every
    // packet, so that a module that repeats an old packet cannot pass for a working link.
    static QByteArray payloadFor(quint32 sequence, int size);
};

// What came off a port: a packet whole, or one that arrived damaged (its CRC wrong, or cut short
// by the next one); a damaged packet counts only where its heading still names this test.
struct LinkArrival {
    bool intact = true;
    LinkDirection direction = LinkDirection::AToB;
    quint32 sequence = 0;
    qint64 sentUs = 0;
    qint64 receivedUs = 0;
};

// Finds this test's packets in the bytes a port delivers, piece by piece. Bytes before the first
// marker, between packets and of other tests are skipped; a stretch that only looks like a packet
// costs one byte of the search, never the packet behind it.
class LinkPacketReader {
public:
    // Packets of `payloadSize` bytes whose sequence numbers stay below `sequences`.
    LinkPacketReader(quint16 test, int payloadSize, quint32 sequences);

    // The packets the bytes completed, stamped with the time they arrived.
    QList<LinkArrival> read(QByteArrayView bytes, qint64 nowUs);
    // The test is over: a packet left half-received arrived damaged.
    QList<LinkArrival> finish(qint64 nowUs);

private:
    std::optional<LinkArrival> damagedAt(qsizetype start, qint64 nowUs) const;

    quint16 m_test;
    int m_packetBytes;
    quint32 m_sequences;
    QByteArray m_pending;
};
