#include "linktest/LinkTest.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBitsPerByte = 10; // a start bit, eight data bits and a stop bit
constexpr qint64 kShortestGraceUs = 2'000'000;
constexpr int kGraceIntervals = 5;

std::size_t indexOf(LinkSide side)
{
    return side == LinkSide::A ? 0 : 1;
}

std::size_t indexOf(LinkDirection direction)
{
    return direction == LinkDirection::AToB ? 0 : 1;
}

} // namespace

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

int LinkTestPlan::largestPayload(qint32 portSpeed)
{
    return portSpeed / kBitsPerByte - LinkPacket::kOverhead;
}

LinkTest::LinkTest(const LinkTestPlan& plan, LinkEnd& a, LinkEnd* b)
    : m_plan(plan)
    , m_a(a)
    , m_b(plan.echo ? nullptr : b)
    , m_tallies{LinkTally(plan.packetBytes()), LinkTally(plan.packetBytes())}
    , m_readers{LinkPacketReader(plan.test, plan.payloadSize, quint32(plan.count)),
                LinkPacketReader(plan.test, plan.payloadSize, quint32(plan.count))}
{
    m_plan.intervalMs = m_plan.effectiveIntervalMs();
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
    if (m_sends < m_plan.totalSends()) {
        sendNext(nowUs);
        return;
    }
    finish(nowUs);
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
    m_dueUs = m_sends < m_plan.totalSends() ? nextSendUs(nowUs) : nowUs + graceUs();
    LinkEnd& end = fromB ? *m_b : m_a;
    if (std::optional<PortFault> fault = end.transmit(packet.encoded())) {
        m_fault = std::move(fault);
        finish(nowUs);
    }
}

// On the plan's beat, so that a late timer does not slow the test down; but never before the
// packet just sent has left the port, so that a very late one does not send two at once.
qint64 LinkTest::nextSendUs(qint64 nowUs) const
{
    const qint64 onBeat = m_startedUs + qint64(m_sends) * m_plan.intervalMs * 1000;
    return std::max(onBeat, nowUs + qint64(std::ceil(m_plan.packetMs() * 1000)));
}

qint64 LinkTest::graceUs() const
{
    return std::max(kShortestGraceUs, qint64(m_plan.intervalMs) * 1000 * kGraceIntervals);
}

void LinkTest::received(LinkSide side, QByteArrayView bytes, qint64 nowUs)
{
    if (!m_started || m_finished)
        return;
    const LinkDirection expected = expectedAt(side);
    for (const LinkArrival& arrival : m_readers[indexOf(side)].read(bytes, nowUs))
        if (arrival.direction == expected)
            m_tallies[indexOf(expected)].arrived(arrival);
    if (m_sends == m_plan.totalSends() && allIn())
        finish(nowUs);
}

LinkDirection LinkTest::expectedAt(LinkSide side) const
{
    if (side == LinkSide::A && !m_plan.echo)
        return LinkDirection::BToA;
    return LinkDirection::AToB;
}

void LinkTest::portLost(LinkSide side, const PortFault& fault)
{
    Q_UNUSED(side);
    if (m_finished)
        return;
    m_fault = fault;
    m_finished = true;
}

void LinkTest::stop(qint64 nowUs)
{
    if (m_started && !m_finished)
        finish(nowUs);
}

void LinkTest::finish(qint64 nowUs)
{
    for (const LinkSide side : {LinkSide::A, LinkSide::B}) {
        const LinkDirection expected = expectedAt(side);
        for (const LinkArrival& arrival : m_readers[indexOf(side)].finish(nowUs))
            if (arrival.direction == expected)
                m_tallies[indexOf(expected)].arrived(arrival);
    }
    m_finished = true;
}

bool LinkTest::allIn() const
{
    return std::all_of(m_tallies.cbegin(), m_tallies.cend(),
                       [](const LinkTally& tally) { return tally.allIn(); });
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
