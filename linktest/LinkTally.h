#pragma once

#include "linktest/LinkPacket.h"

#include <QList>
#include <QString>

#include <optional>

// What became of one packet sent.
// `InFlight`: sent shortly before the test was stopped, and not in when it ended: neither lost nor
// arrived.
enum class PacketFate { Arrived, Reordered, Duplicated, Corrupted, Lost, InFlight };

// One packet sent, and when it arrived whole (first time).
struct PacketTrip {
    quint32 sequence = 0;
    qint64 sentUs = 0;
    std::optional<qint64> receivedUs;
    PacketFate fate = PacketFate::Lost;

    std::optional<double> latencyMs() const;
};

// Latency over the packets that arrived whole, in milliseconds.
struct LatencyFigures {
    double min = 0;
    double p50 = 0;
    double p95 = 0;
    double max = 0;
};

// The figures of one direction. Every packet sent counts once: it arrived whole (`received`),
// arrived only damaged (`corrupted`) or never (`lost`); `duplicated` and `reordered` count
// arrivals of packets that also count as received.
struct LinkFigures {
    int sent = 0;
    int received = 0;
    int lost = 0;
    int corrupted = 0;
    int duplicated = 0;
    int reordered = 0;
    int inFlight = 0; // not in when a stop ended the test, sent too recently to count as lost
    double lossPercent =
        0; // of the packets sent and not in flight, those that did not arrive whole
    std::optional<LatencyFigures> latency;
    // Payload bytes of the packets that arrived whole, from the first sent to the last in.
    double payloadBytesPerSecond = 0;
};

// The packets of one direction: what was sent, what came back of it.
class LinkTally {
public:
    explicit LinkTally(int payloadBytes = 0);

    void sent(quint32 sequence, qint64 atUs);
    void arrived(const LinkArrival& arrival);
    // The test was stopped: the packets sent since then that have not arrived are in flight.
    void markInFlight(qint64 sentSinceUs);

    LinkFigures figures() const;
    // The packets that should have arrived by `nowUs`: those sent before the last one that did,
    // and those sent more than `graceUs` ago; and how many of them did not arrive whole. Packets
    // still under way do not count.
    struct Progress {
        int due = 0;
        int missing = 0;
    };
    Progress progress(qint64 nowUs, qint64 graceUs) const;
    std::optional<double> lastLatencyMs() const { return m_lastLatencyMs; }
    int sentCount() const { return int(m_trips.size()); }
    int receivedCount() const { return m_received; }
    // Every packet sent has arrived, whole or damaged.
    bool allIn() const { return m_received + m_corrupted == m_trips.size(); }
    // Every packet sent since then has arrived, whole or damaged.
    bool allInSince(qint64 sentSinceUs) const;
    const QList<PacketTrip>& trips() const { return m_trips; }
    int duplicatedCount() const { return m_duplicated; }
    int reorderedCount() const { return m_reordered; }
    int corruptedCount() const { return m_corrupted; }
    int inFlightCount() const { return m_inFlight; }
    int payloadBytes() const { return m_payloadBytes; }
    // When the last packet arrived whole; none before one did.
    std::optional<qint64> lastInUs() const;

private:
    QList<PacketTrip> m_trips;
    int m_payloadBytes;
    int m_received = 0;
    int m_inFlight = 0;
    int m_corrupted = 0;
    int m_duplicated = 0;
    int m_reordered = 0;
    std::optional<quint32> m_highest;
    std::optional<double> m_lastLatencyMs;
    qint64 m_lastInUs = 0;
};

// How a direction's latency moved over the test: the median of the first tenth of the packets
// that arrived whole and of the last tenth (one at least), and the interval at which the link
// delivered them. A link that carries the load delivers at the interval they were sent at, with
// a latency that stays put.
struct LatencyTrend {
    double startMs = 0;
    double endMs = 0;
    double heldIntervalMs = 0;
};
// None before two packets arrived whole.
std::optional<LatencyTrend> latencyTrend(const LinkTally& tally);

// The figures of several directions taken together: counts added, latency over all their packets,
// throughput added (the directions run at once).
LinkFigures combinedFigures(const QList<const LinkTally*>& tallies);

// A figure (milliseconds, a percentage) as every view of a test shows it: one decimal, so that the
// text, the plot and the window agree.
QString shownFigure(double value);

// The word a packet's fate is written with in a CSV file.
QString fateName(PacketFate fate);
// The name a direction is shown by, in the operator's language: A→B, B→A, or the round trip of an
// echo test.
QString shownDirectionName(LinkDirection direction, bool echo);
// The word of a direction in files and JSON.
QString directionName(LinkDirection direction, bool echo);
