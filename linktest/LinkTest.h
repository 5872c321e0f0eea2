#pragma once

#include "linktest/LinkTally.h"
#include "session/ModuleJob.h"

#include <QList>

#include <algorithm>
#include <array>
#include <optional>

// What a link test sends: how many packets each way, how big, how often, on which port speed.
struct LinkTestPlan {
    int count = 100;       // each way; 0: until stopped (or until `durationMs`)
    qint64 durationMs = 0; // sends no more after this long; 0: no limit
    int payloadSize = 16;
    int intervalMs = 0; // between one packet and the next on the air; 0: the port's default
    // Back to back, as fast as the port takes them, for `durationMs`: the link's real capacity.
    bool flood = false;
    bool bothWays = false;
    bool echo = false; // the far module's port is looped back: packets return to A
    qint32 portSpeed = 9600;
    quint16 test = 0; // this test's number, so that packets of an earlier one are not taken

    int packetBytes() const { return LinkPacket::kOverhead + payloadSize; }
    // Packets sent in all: `count` each way; none for a test that runs until stopped.
    std::optional<qint64> totalSends() const;
    // The sequence numbers a direction's packets may carry.
    quint32 sequences() const;
    // What the port carries at most, at 10 bits a byte.
    int lineBytesPerSecond() const;
    // The payload the port carries at most in packets of this size: each packet's own bytes
    // beside it, and each crossing the air twice in an echo test.
    double linePayloadBytesPerSecond() const;
    // How long a packet takes on the port, in milliseconds.
    double packetMs() const;
    // The shortest gap the air allows: a packet's time, twice over where each packet crosses the
    // air twice (an echo).
    double shortestIntervalMs() const;
    // The shortest gap and a fifth, in whole milliseconds.
    int defaultIntervalMs() const;
    int effectiveIntervalMs() const { return intervalMs > 0 ? intervalMs : defaultIntervalMs(); }
    // The gap between sends: the plan's interval, or in a flood the shortest the air allows.
    qint64 sendIntervalUs() const;
    // The largest payload whose packet the port carries within a second.
    static int largestPayload(qint32 portSpeed);
};

// One end of a link: its port takes bytes without waiting for them to leave, so that the other
// end's arrivals are timed while this one sends.
class LinkEnd {
public:
    virtual ~LinkEnd() = default;
    [[nodiscard]] virtual std::optional<PortFault> transmit(QByteArrayView bytes) = 0;
};

enum class LinkSide { A, B };

// A link test: packets sent on a schedule from A (and from B, interleaved, both ways), each timed
// from the moment it was handed to its port to the moment it was whole at the other end; then a
// wait for the last ones. Bytes are handed in as they arrive, with the time they arrived; the
// owner calls `tick` when `dueUs` comes. Times are microseconds of one monotonic clock.
class LinkTest {
public:
    // `b` is none in an echo test.
    LinkTest(const LinkTestPlan& plan, LinkEnd& a, LinkEnd* b);

    void start(qint64 nowUs);
    qint64 dueUs() const { return m_dueUs; }
    void tick(qint64 nowUs);
    void received(LinkSide side, QByteArrayView bytes, qint64 nowUs);
    // Sends no more and ends as a stop does, the fault kept as why.
    void portLost(LinkSide side, const PortFault& fault, qint64 nowUs);
    // Sends no more, waits briefly for the packets sent too recently to have arrived, then ends
    // with those still out counted in flight, not lost. Stopping again ends at once.
    void stop(qint64 nowUs);
    // A port's module answered a settings query after the test: it is in setup mode.
    void noteSetupMode(LinkSide side) { m_setupMode[sideIndex(side)] = true; }

    bool finished() const { return m_finished; }
    // Nothing more is sent: the test waits for the last packets.
    bool waiting() const { return m_started && !m_finished && !sending(); }
    bool stopped() const { return m_stopping; }
    bool inSetupMode(LinkSide side) const { return m_setupMode[sideIndex(side)]; }
    // Bytes a side's port brought that were no whole packet: noise, another test, a module's
    // answers.
    qint64 strayBytes(LinkSide side) const;
    qint64 bytesIn(LinkSide side) const { return m_bytesIn[sideIndex(side)]; }
    static std::size_t sideIndex(LinkSide side) { return side == LinkSide::A ? 0 : 1; }
    // The side whose port receives a direction's packets.
    LinkSide receiverOf(LinkDirection direction) const;
    // Why the test could not go on, when it could not.
    const std::optional<PortFault>& fault() const { return m_fault; }
    const LinkTestPlan& plan() const { return m_plan; }
    QList<LinkDirection> directions() const;
    const LinkTally& tally(LinkDirection direction) const;
    qint64 startedUs() const { return m_startedUs; }
    // How long after the last packet was sent the test waits for it; a packet that arrives
    // meanwhile starts the wait again, as a module emptying its queue does.
    qint64 graceUs() const;
    // How long after it was sent a packet counts as late: the grace, or twice the longest latency
    // seen when that is longer.
    qint64 dueWaitUs() const { return std::max(graceUs(), 2 * m_longestLatencyUs); }
    // Packets a side's port brought back that this side itself sent: an adapter whose TX is
    // joined to its RX.
    int ownPacketsBack(LinkSide side) const { return m_ownBack[sideIndex(side)]; }

private:
    void sendNext(qint64 nowUs);
    qint64 nextSendUs(qint64 nowUs) const;
    bool sending() const;
    bool sendsLeft(qint64 nowUs) const;
    void take(LinkSide side, const QList<LinkArrival>& arrivals);
    void finish(qint64 nowUs);
    bool allIn() const;
    bool allInSince(qint64 sentSinceUs) const;
    int receivedCount() const;
    LinkDirection expectedAt(LinkSide side) const;

    LinkTestPlan m_plan;
    LinkEnd& m_a;
    LinkEnd* m_b;
    qint64 m_sends = 0;
    std::array<LinkTally, 2> m_tallies;
    std::array<LinkPacketReader, 2> m_readers;
    qint64 m_startedUs = 0;
    qint64 m_dueUs = 0;
    qint64 m_lastSentUs = 0;
    // After a stop: packets sent since then may still be in the air.
    qint64 m_inFlightSinceUs = 0;
    qint64 m_longestLatencyUs = 0;
    std::array<qint64, 2> m_bytesIn{};
    std::array<qint64, 2> m_packetBytesIn{};
    std::array<bool, 2> m_setupMode{};
    std::array<int, 2> m_ownBack{};
    bool m_started = false;
    bool m_sendingEnded = false;
    bool m_stopping = false;
    bool m_finished = false;
    std::optional<PortFault> m_fault;
};
