#include "linktest/LinkTally.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The nearest-rank percentile of sorted values.
double percentile(const QList<double>& sorted, int percent)
{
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

LinkTally::LinkTally(int packetBytes)
    : m_packetBytes(packetBytes)
{
}

void LinkTally::sent(quint32 sequence, qint64 atUs)
{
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
        if (trip.fate == PacketFate::Lost) {
            trip.fate = PacketFate::Corrupted;
            ++m_corrupted;
        }
        return;
    }
    if (trip.receivedUs) {
        trip.fate = PacketFate::Duplicated;
        ++m_duplicated;
        return;
    }
    m_corrupted -= trip.fate == PacketFate::Corrupted ? 1 : 0;
    trip.receivedUs = arrival.receivedUs;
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
        figures.sent += tally->sentCount();
        figures.received += tally->receivedCount();
        figures.corrupted += tally->corruptedCount();
        figures.duplicated += tally->duplicatedCount();
        figures.reordered += tally->reorderedCount();
        for (const PacketTrip& trip : tally->trips())
            if (const std::optional<double> latency = trip.latencyMs())
                latencies.append(*latency);
        if (const std::optional<qint64> lastIn = tally->lastInUs()) {
            const qint64 spanUs = *lastIn - tally->trips().first().sentUs;
            if (spanUs > 0)
                bytesPerSecond +=
                    double(tally->receivedCount()) * tally->packetBytes() * 1e6 / double(spanUs);
        }
    }
    figures.lost = figures.sent - figures.received - figures.corrupted;
    if (figures.sent > 0)
        figures.lossPercent = 100.0 * (figures.sent - figures.received) / figures.sent;
    figures.bytesPerSecond = bytesPerSecond;
    if (latencies.isEmpty())
        return figures;
    std::sort(latencies.begin(), latencies.end());
    figures.latency = LatencyFigures{.min = latencies.first(),
                                     .p50 = percentile(latencies, 50),
                                     .p95 = percentile(latencies, 95),
                                     .max = latencies.last()};
    return figures;
}

LinkTally::Progress LinkTally::progress(qint64 nowUs, qint64 graceUs) const
{
    qsizetype due = m_highest ? qsizetype(*m_highest) + 1 : 0;
    while (due < m_trips.size() && m_trips.at(due).sentUs + graceUs <= nowUs)
        ++due;
    Progress progress{.due = int(due)};
    for (qsizetype i = 0; i < due; ++i)
        progress.missing += m_trips.at(i).receivedUs ? 0 : 1;
    return progress;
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
    case PacketFate::Lost:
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

QString directionName(LinkDirection direction, bool echo)
{
    if (echo)
        return QStringLiteral("round_trip");
    return direction == LinkDirection::AToB ? QStringLiteral("a_to_b") : QStringLiteral("b_to_a");
}
