#pragma once

#include "linktest/LinkTally.h"
#include "session/ModuleJob.h"

#include <QList>

#include <array>
#include <optional>

// What a link test sends: how many packets each way, how big, how often, on which port speed.
struct LinkTestPlan {
    int count = 100;
    int payloadSize = 16;
    int intervalMs = 0; // between one packet and the next on the air; 0: the port's default
    bool bothWays = false;
    bool echo = false; // the far module's port is looped back: packets return to A
    qint32 portSpeed = 9600;
    quint16 test = 0; // this test's number, so that packets of an earlier one are not taken

    int packetBytes() const { return LinkPacket::kOverhead + payloadSize; }
    // Packets sent in all: `count` each way.
    int totalSends() const { return count * (bothWays ? 2 : 1); }
    // What the port carries at most, at 10 bits a byte.
    int lineBytesPerSecond() const;
    // How long a packet takes on the port, in milliseconds.
    double packetMs() const;
    // The shortest gap the air allows: a packet's time, twice over where each packet crosses the
    // air twice (an echo).
    double shortestIntervalMs() const;
    // The shortest gap and a fifth, in whole milliseconds.
    int defaultIntervalMs() const;
    int effectiveIntervalMs() const { return intervalMs > 0 ? intervalMs : defaultIntervalMs(); }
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
    void portLost(LinkSide side, const PortFault& fault);
    // Sends no more and ends now: what is still under way counts as lost.
    void stop(qint64 nowUs);

    bool finished() const { return m_finished; }
    // Why the test could not go on, when it could not.
    const std::optional<PortFault>& fault() const { return m_fault; }
    const LinkTestPlan& plan() const { return m_plan; }
    QList<LinkDirection> directions() const;
    const LinkTally& tally(LinkDirection direction) const;
    qint64 startedUs() const { return m_startedUs; }
    // How long after the last packet was sent the test waits for it.
    qint64 graceUs() const;

private:
    void sendNext(qint64 nowUs);
    qint64 nextSendUs(qint64 nowUs) const;
    void finish(qint64 nowUs);
    bool allIn() const;
    LinkDirection expectedAt(LinkSide side) const;

    LinkTestPlan m_plan;
    LinkEnd& m_a;
    LinkEnd* m_b;
    int m_sends = 0;
    std::array<LinkTally, 2> m_tallies;
    std::array<LinkPacketReader, 2> m_readers;
    qint64 m_startedUs = 0;
    qint64 m_dueUs = 0;
    qint64 m_lastSentUs = 0;
    bool m_started = false;
    bool m_finished = false;
    std::optional<PortFault> m_fault;
};
