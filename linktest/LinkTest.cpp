#include "linktest/LinkTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kBitsPerByte = 10; // a start bit, eight data bits and a stop bit
constexpr qint64 kShortestGraceUs = 2'000'000;
constexpr int kGraceIntervals = 5;
// How long a stop waits at most for the packets still in the air.
constexpr qint64 kLongestStopWaitUs = 2'000'000;

std::size_t indexOf(LinkDirection direction)
{
    return direction == LinkDirection::AToB ? 0 : 1;
}

} // namespace

std::optional<qint64> LinkTestPlan::totalSends() const
{
    if (count <= 0)
        return std::nullopt;
    return qint64(count) * (bothWays ? 2 : 1);
}

quint32 LinkTestPlan::sequences() const
{
    return count > 0 ? quint32(count) : std::numeric_limits<quint32>::max();
}

qint64 LinkTestPlan::sendIntervalUs() const
{
    if (flood)
        return qint64(std::ceil(shortestIntervalMs() * 1000));
    return qint64(effectiveIntervalMs()) * 1000;
}

double LinkTestPlan::packetMs() const
{
    return 1000.0 * packetBytes() * kBitsPerByte / portSpeed;
}

double LinkTestPlan::shortestIntervalMs() const
{
    return packetMs() * (echo ? 2 : 1);
}

int LinkTestPlan::defaultIntervalMs() const
{
    return int(std::ceil(shortestIntervalMs() * 1.2));
}

int LinkTestPlan::lineBytesPerSecond() const
{
    return portSpeed / kBitsPerByte;
}

double LinkTestPlan::linePayloadBytesPerSecond() const
{
    return double(lineBytesPerSecond()) * payloadSize / packetBytes() / (echo ? 2 : 1);
}

int LinkTestPlan::largestPayload(qint32 portSpeed)
{
    return portSpeed / kBitsPerByte - LinkPacket::kOverhead;
}

LinkTest::LinkTest(const LinkTestPlan& plan, LinkEnd& a, LinkEnd* b)
    : m_plan(plan)
    , m_a(a)
    , m_b(plan.echo ? nullptr : b)
    , m_tallies{LinkTally(plan.payloadSize), LinkTally(plan.payloadSize)}
    , m_readers{LinkPacketReader(plan.test, plan.payloadSize, plan.sequences()),
                LinkPacketReader(plan.test, plan.payloadSize, plan.sequences())}
{
    m_plan.intervalMs =
        m_plan.flood ? int(std::ceil(m_plan.shortestIntervalMs())) : m_plan.effectiveIntervalMs();
    m_plan.bothWays = m_plan.bothWays && m_b != nullptr;
}

void LinkTest::start(qint64 nowUs)
{
    m_started = true;
    m_startedUs = nowUs;
    m_dueUs = nowUs;
    tick(nowUs);
}

void LinkTest::tick(qint64 nowUs)
{
    if (!m_started || m_finished || nowUs < m_dueUs)
        return;
    if (sending())
        sendNext(nowUs);
    else
        finish(nowUs);
}

bool LinkTest::sending() const
{
    return !m_sendingEnded;
}

// Whether another packet goes out after one sent now.
bool LinkTest::sendsLeft(qint64 nextUs) const
{
    if (const std::optional<qint64> total = m_plan.totalSends(); total && m_sends >= *total)
        return false;
    return m_plan.durationMs <= 0 || nextUs < m_startedUs + m_plan.durationMs * 1000;
}

void LinkTest::sendNext(qint64 nowUs)
{
    const bool fromB = m_plan.bothWays && m_sends % 2 == 1;
    const auto direction = fromB ? LinkDirection::BToA : LinkDirection::AToB;
    const auto sequence = quint32(m_plan.bothWays ? m_sends / 2 : m_sends);
    const LinkPacket packet{.test = m_plan.test,
                            .direction = direction,
                            .sequence = sequence,
                            .sentUs = nowUs,
                            .payload = LinkPacket::payloadFor(sequence, m_plan.payloadSize)};
    m_tallies[indexOf(direction)].sent(sequence, nowUs);
    ++m_sends;
    m_lastSentUs = nowUs;
    const qint64 nextUs = nextSendUs(nowUs);
    if (sendsLeft(nextUs)) {
        m_dueUs = nextUs;
    } else {
        m_sendingEnded = true;
        m_dueUs = nowUs + graceUs();
    }
    LinkEnd& end = fromB ? *m_b : m_a;
    if (std::optional<PortFault> fault = end.transmit(packet.encoded())) {
        m_fault = std::move(fault);
        stop(nowUs);
    }
}

// On the plan's beat, so that a late timer does not slow the test down; but never before the
// packet just sent has left the port, so that a very late one does not send two at once.
qint64 LinkTest::nextSendUs(qint64 nowUs) const
{
    const qint64 onBeat = m_startedUs + m_sends * m_plan.sendIntervalUs();
    return std::max(onBeat, nowUs + qint64(std::ceil(m_plan.packetMs() * 1000)));
}

qint64 LinkTest::graceUs() const
{
    return std::max(kShortestGraceUs, m_plan.sendIntervalUs() * kGraceIntervals);
}

void LinkTest::received(LinkSide side, QByteArrayView bytes, qint64 nowUs)
{
    if (!m_started || m_finished)
        return;
    m_bytesIn[sideIndex(side)] += bytes.size();
    const int before = receivedCount();
    take(side, m_readers[sideIndex(side)].read(bytes, nowUs));
    if (m_stopping ? allInSince(m_inFlightSinceUs) : !sending() && allIn()) {
        finish(nowUs);
        return;
    }
    // Packets still coming after the last was sent are a queue emptying: wait on while it does.
    if (!sending() && !m_stopping && receivedCount() > before)
        m_dueUs = std::max(m_dueUs, nowUs + graceUs());
}

int LinkTest::receivedCount() const
{
    return m_tallies[0].receivedCount() + m_tallies[1].receivedCount();
}

void LinkTest::take(LinkSide side, const QList<LinkArrival>& arrivals)
{
    const LinkDirection expected = expectedAt(side);
    for (const LinkArrival& arrival : arrivals) {
        if (arrival.intact)
            m_packetBytesIn[sideIndex(side)] += m_plan.packetBytes();
        if (arrival.direction != expected) {
            // Only an echo test takes a side's own packets back; elsewhere they never left.
            m_ownBack[sideIndex(side)] += arrival.intact ? 1 : 0;
            continue;
        }
        m_tallies[indexOf(expected)].arrived(arrival);
        if (arrival.intact)
            m_longestLatencyUs = std::max(m_longestLatencyUs, arrival.receivedUs - arrival.sentUs);
    }
}

LinkDirection LinkTest::expectedAt(LinkSide side) const
{
    if (side == LinkSide::A && !m_plan.echo)
        return LinkDirection::BToA;
    return LinkDirection::AToB;
}

LinkSide LinkTest::receiverOf(LinkDirection direction) const
{
    return direction == LinkDirection::AToB && !m_plan.echo ? LinkSide::B : LinkSide::A;
}

qint64 LinkTest::strayBytes(LinkSide side) const
{
    return m_bytesIn[sideIndex(side)] - m_packetBytesIn[sideIndex(side)];
}

void LinkTest::portLost(LinkSide side, const PortFault& fault, qint64 nowUs)
{
    Q_UNUSED(side);
    if (m_finished)
        return;
    if (!m_fault)
        m_fault = fault;
    if (!m_stopping)
        stop(nowUs);
}

void LinkTest::stop(qint64 nowUs)
{
    if (!m_started || m_finished)
        return;
    if (m_stopping) {
        finish(nowUs);
        return;
    }
    m_stopping = true;
    m_sendingEnded = true;
    // Packets sent within the longest latency seen may still arrive; before any arrived, how
    // long one takes is not known, so the longest wait stands for it. The wait itself is brief.
    const qint64 latencyUs = m_longestLatencyUs > 0 ? m_longestLatencyUs : kLongestStopWaitUs;
    m_inFlightSinceUs = nowUs - latencyUs;
    m_dueUs = nowUs + std::min(latencyUs, kLongestStopWaitUs);
    if (allInSince(m_inFlightSinceUs))
        finish(nowUs);
}

void LinkTest::finish(qint64 nowUs)
{
    for (const LinkSide side : {LinkSide::A, LinkSide::B}) {
        // After a stop a packet half in is still arriving, not damaged.
        const QList<LinkArrival> rest = m_readers[sideIndex(side)].finish(nowUs);
        if (!m_stopping)
            take(side, rest);
    }
    if (m_stopping)
        for (LinkTally& tally : m_tallies)
            tally.markInFlight(m_inFlightSinceUs);
    m_finished = true;
}

bool LinkTest::allIn() const
{
    return std::all_of(m_tallies.cbegin(), m_tallies.cend(),
                       [](const LinkTally& tally) { return tally.allIn(); });
}

bool LinkTest::allInSince(qint64 sentSinceUs) const
{
    return std::all_of(m_tallies.cbegin(), m_tallies.cend(), [sentSinceUs](const LinkTally& tally) {
        return tally.allInSince(sentSinceUs);
    });
}

QList<LinkDirection> LinkTest::directions() const
{
    if (m_plan.bothWays)
        return {LinkDirection::AToB, LinkDirection::BToA};
    return {LinkDirection::AToB};
}

const LinkTally& LinkTest::tally(LinkDirection direction) const
{
    return m_tallies[indexOf(direction)];
}
