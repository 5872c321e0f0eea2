/*
 * Keeps the fate of each packet sent in one direction and works out loss, latency and throughput
 * from it. sent() appends a trip, and arrived() finds it by sequence number and updates its fate
 * together with the running counters, so both must change in step. combinedFigures() pools one or
 * more tallies, and figures() is the same sum over a single one. The trend and the progress are
 * read from the trips afresh at each call.
 */
#include "linktest/LinkTally.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The nearest-rank percentile of sorted values.
double percentile(const QList<double>& sorted, int percent)
{
    // Of 20 values the 95th percentile has rank 19, index 18. The list must not be empty: there
    // would be no index to clamp to.
    const auto rank = qsizetype(std::ceil(percent / 100.0 * double(sorted.size())));
    return sorted.at(std::clamp<qsizetype>(rank - 1, 0, sorted.size() - 1));
}

} // namespace

std::optional<double> PacketTrip::latencyMs() const
{
    if (!receivedUs)
        return std::nullopt;
    return double(*receivedUs - sentUs) / 1000.0;
}

LinkTally::LinkTally(int payloadBytes)
    : m_payloadBytes(payloadBytes)
{
}

bool LinkTally::allInSince(qint64 sentSinceUs) const
{
    // Trips stand in the order sent, so the walk from the newest can stop at the first older one.
    // A packet that came damaged counts as in.
    for (qsizetype i = m_trips.size() - 1; i >= 0 && m_trips.at(i).sentUs >= sentSinceUs; --i)
        if (m_trips.at(i).fate == PacketFate::Lost)
            return false;
    return true;
}

void LinkTally::markInFlight(qint64 sentSinceUs)
{
    for (qsizetype i = m_trips.size() - 1; i >= 0 && m_trips.at(i).sentUs >= sentSinceUs; --i) {
        PacketTrip& trip = m_trips[i];
        // Only a packet of which nothing came is changed, and since its fate is then no longer
        // Lost, a second call does not count it twice.
        if (trip.fate == PacketFate::Lost) {
            trip.fate = PacketFate::InFlight;
            ++m_inFlight;
        }
    }
}

void LinkTally::sent(quint32 sequence, qint64 atUs)
{
    // arrived() uses the sequence number as an index, so numbers must start at 0 and leave no gap.
    Q_ASSERT(sequence == quint32(m_trips.size()));
    PacketTrip trip;
    trip.sequence = sequence;
    trip.sentUs = atUs;
    m_trips.append(trip);
}

void LinkTally::arrived(const LinkArrival& arrival)
{
    if (arrival.sequence >= quint32(m_trips.size()))
        return; // not sent yet: a stray packet of an earlier test with the same number
    PacketTrip& trip = m_trips[arrival.sequence];
    if (!arrival.intact) {
        // Damage is noted only for a packet not heard of so far: it neither spoils one that came
        // whole nor counts twice.
        if (trip.fate == PacketFate::Lost) {
            trip.fate = PacketFate::Corrupted;
            ++m_corrupted;
        }
        return;
    }
    // The first arrival's time stays, and the packet remains counted as received. Three whole
    // copies make one received and two duplicated.
    if (trip.receivedUs) {
        trip.fate = PacketFate::Duplicated;
        ++m_duplicated;
        return;
    }
    // A whole copy after a damaged one takes back the earlier count, so that the packet is not in
    // both.
    m_corrupted -= trip.fate == PacketFate::Corrupted ? 1 : 0;
    trip.receivedUs = arrival.receivedUs;
    // When packets come as 0, 2, 1, packet 1 is the reordered one, as 2 is already the highest. A
    // late packet leaves the highest as it was.
    const bool reordered = m_highest && arrival.sequence < *m_highest;
    trip.fate = reordered ? PacketFate::Reordered : PacketFate::Arrived;
    m_reordered += reordered ? 1 : 0;
    m_highest = std::max(m_highest.value_or(0), arrival.sequence);
    ++m_received;
    m_lastLatencyMs = trip.latencyMs();
    m_lastInUs = std::max(m_lastInUs, arrival.receivedUs);
}

LinkFigures LinkTally::figures() const
{
    return combinedFigures({this});
}

std::optional<qint64> LinkTally::lastInUs() const
{
    if (m_received == 0)
        return std::nullopt;
    return m_lastInUs;
}

LinkFigures combinedFigures(const QList<const LinkTally*>& tallies)
{
    LinkFigures figures;
    QList<double> latencies;
    double bytesPerSecond = 0;
    for (const LinkTally* tally : tallies) {
        figures.inFlight += tally->inFlightCount();
        figures.sent += tally->sentCount();
        figures.received += tally->receivedCount();
        figures.corrupted += tally->corruptedCount();
        figures.duplicated += tally->duplicatedCount();
        figures.reordered += tally->reorderedCount();
        for (const PacketTrip& trip : tally->trips())
            if (const std::optional<double> latency = trip.latencyMs())
                latencies.append(*latency);
        // Each direction's rate is taken over its own span, from its first packet sent to its last
        // whole one received, and the rates are added: 100 payloads of 32 bytes in 4 s give 800
        // bytes per second. A value here means something was received, so trips() is not empty.
        if (const std::optional<qint64> lastIn = tally->lastInUs()) {
            const qint64 spanUs = *lastIn - tally->trips().first().sentUs;
            if (spanUs > 0)
                bytesPerSecond +=
                    double(tally->receivedCount()) * tally->payloadBytes() * 1e6 / double(spanUs);
        }
    }
    // Lost and the loss percentage differ: with 100 sent, 90 received, 4 corrupted and 2 in
    // flight, 4 are lost, but the loss is 8 of 98 settled, about 8.2%, since a damaged packet is
    // of no use either.
    figures.lost = figures.sent - figures.received - figures.corrupted - figures.inFlight;
    if (const int settled = figures.sent - figures.inFlight; settled > 0)
        figures.lossPercent = 100.0 * (settled - figures.received) / settled;
    figures.payloadBytesPerSecond = bytesPerSecond;
    if (latencies.isEmpty())
        return figures;
    std::sort(latencies.begin(), latencies.end());
    figures.latency = LatencyFigures{.min = latencies.first(),
                                     .p50 = percentile(latencies, 50),
                                     .p95 = percentile(latencies, 95),
                                     .max = latencies.last()};
    return figures;
}

namespace {

// Taken by value because it is sorted here. For an even count it gives the lower of the two middle
// values.
double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return percentile(values, 50);
}

} // namespace

std::optional<LatencyTrend> latencyTrend(const LinkTally& tally)
{
    QList<const PacketTrip*> arrived;
    for (const PacketTrip& trip : tally.trips())
        if (trip.receivedUs)
            arrived.append(&trip);
    if (arrived.size() < 2)
        return std::nullopt;
    // A tenth at each end, at least one packet: 50 arrived packets compare the first 5 with the
    // last 5. Medians keep one slow packet from deciding.
    const qsizetype tenth = std::max<qsizetype>(1, arrived.size() / 10);
    QList<double> first;
    QList<double> last;
    for (qsizetype i = 0; i < tenth; ++i) {
        first.append(*arrived.at(i)->latencyMs());
        last.append(*arrived.at(arrived.size() - 1 - i)->latencyMs());
    }
    const PacketTrip& earliest = *arrived.first();
    const PacketTrip& latest = *arrived.last();
    // The time between the two arrivals is divided by the distance in sequence numbers, so lost
    // packets between them still count: packets 0 and 10 arriving 1100 ms apart give 110 ms. Two
    // different trips have different numbers, so the divisor is not 0.
    return LatencyTrend{.startMs = medianOf(first),
                        .endMs = medianOf(last),
                        .heldIntervalMs = double(*latest.receivedUs - *earliest.receivedUs) /
                                          1000.0 / double(latest.sequence - earliest.sequence)};
}

LinkTally::Progress LinkTally::progress(qint64 nowUs, qint64 graceUs) const
{
    // Everything up to the highest number that came whole is due at once, since a later packet has
    // overtaken it; after that, a packet is due when its grace has run out. If 4 is the highest, 0
    // to 4 are due. Damaged ones among them count as missing.
    qsizetype due = m_highest ? qsizetype(*m_highest) + 1 : 0;
    while (due < m_trips.size() && m_trips.at(due).sentUs + graceUs <= nowUs)
        ++due;
    Progress progress{.due = int(due)};
    for (qsizetype i = 0; i < due; ++i)
        progress.missing += m_trips.at(i).receivedUs ? 0 : 1;
    return progress;
}

QString shownFigure(double value)
{
    return QString::number(value, 'f', 1);
}

QString fateName(PacketFate fate)
{
    switch (fate) {
    case PacketFate::Arrived:
        return QStringLiteral("ok");
    case PacketFate::Reordered:
        return QStringLiteral("reordered");
    case PacketFate::Duplicated:
        return QStringLiteral("duplicated");
    case PacketFate::Corrupted:
        return QStringLiteral("corrupted");
    case PacketFate::InFlight:
        return QStringLiteral("in flight");
    case PacketFate::Lost:
        // Shares the return below, which also gives any other value a name.
        break;
    }
    return QStringLiteral("lost");
}

QString shownDirectionName(LinkDirection direction, bool echo)
{
    if (echo)
        return QCoreApplication::translate("LinkTest", "往返");
    return direction == LinkDirection::AToB ? QCoreApplication::translate("LinkTest", "A→B")
                                            : QCoreApplication::translate("LinkTest", "B→A");
}

// Fixed names for the CSV, unlike shownDirectionName, whose texts are translated; programs that
// read the file depend on them.
QString directionName(LinkDirection direction, bool echo)
{
    if (echo)
        return QStringLiteral("round_trip");
    return direction == LinkDirection::AToB ? QStringLiteral("a_to_b") : QStringLiteral("b_to_a");
}
