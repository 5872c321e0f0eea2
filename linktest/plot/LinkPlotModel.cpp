/*
 * Works out from a link test what its plot shows: a series per direction with packets, heading and
 * median, the legend's counts, and the largest time and latency, from which the axes are scaled.
 * The series are built first, because the legend counts marks in them. Whether a time was given
 * while the test still runs decides which packets count as due, and that settles both the loss
 * rate and which missing packets show as lost.
 */
#include "linktest/plot/LinkPlotModel.h"

#include "linktest/LinkTest.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A packet whose fate is Lost shows as lost only once it is due; until then it shows as under way.
// The other fates are shown as they stand, due or not.
PlotMark markOf(const PacketTrip& trip, bool due)
{
    switch (trip.fate) {
    case PacketFate::Arrived:
        return PlotMark::Arrived;
    case PacketFate::Reordered:
        return PlotMark::Reordered;
    case PacketFate::Duplicated:
        return PlotMark::Duplicated;
    case PacketFate::Corrupted:
        return PlotMark::Corrupted;
    case PacketFate::InFlight:
        return PlotMark::InFlight;
    case PacketFate::Lost:
        break;
    }
    return due ? PlotMark::Lost : PlotMark::InFlight;
}

// The loss rate of a test still running: of the packets due, those missing.
std::optional<double> lossSoFar(const LinkTally::Progress& progress)
{
    // With nothing due there is nothing to divide by, and the heading then leaves the rate out.
    // With 3 missing of 40 due the rate is 7.5.
    if (progress.due == 0)
        return std::nullopt;
    return 100.0 * progress.missing / progress.due;
}

QString headingOf(const PlotSeries& series)
{
    if (!series.lossPercent)
        return QCoreApplication::translate("LinkPlot", "%1：发送 %2，收到 %3")
            .arg(series.name, QString::number(series.sent), QString::number(series.received));
    return QCoreApplication::translate("LinkPlot", "%1：发送 %2，收到 %3，丢包率 %4%")
        .arg(series.name, QString::number(series.sent), QString::number(series.received),
             shownFigure(*series.lossPercent));
}

PlotSeries seriesOf(const LinkTest& test, LinkDirection direction, std::optional<qint64> nowUs)
{
    const LinkTally& tally = test.tally(direction);
    const LinkFigures figures = tally.figures();
    // Set only for a running test with a time given; without it the final figures apply.
    const std::optional<LinkTally::Progress> progress =
        nowUs && !test.finished() ? std::optional(tally.progress(*nowUs, test.dueWaitUs()))
                                  : std::nullopt;
    // Trips with an index below this count as due, so the list has to be in sending order. With 8
    // due of 10 sent, the last two show as in flight if they are missing.
    const int due = progress ? progress->due : tally.sentCount();
    PlotSeries series;
    series.direction = direction;
    series.name = shownDirectionName(direction, test.plan().echo);
    series.sent = figures.sent;
    series.received = figures.received;
    series.lossPercent = progress ? lossSoFar(*progress) : std::optional(figures.lossPercent);
    series.heading = headingOf(series);
    // Without latency figures the median stays empty, and the painter draws no line for this
    // direction.
    if (figures.latency) {
        series.medianMs = figures.latency->p50;
        series.medianLabel = QCoreApplication::translate("LinkPlot", "中位数 %1 毫秒")
                                 .arg(shownFigure(figures.latency->p50));
    }
    for (qsizetype i = 0; i < tally.trips().size(); ++i) {
        const PacketTrip& trip = tally.trips().at(i);
        // The difference is taken before the conversion to seconds: a packet sent 2500000 µs after
        // the start lies at 2.5.
        series.packets.append({.sentS = double(trip.sentUs - test.startedUs()) / 1e6,
                               .latencyMs = trip.latencyMs(),
                               .mark = markOf(trip, i < due)});
    }
    return series;
}

int countOf(const QList<PlotSeries>& series, PlotMark mark)
{
    int count = 0;
    for (const PlotSeries& one : series)
        count += one.count(mark);
    return count;
}

// Arrivals a packet's one mark cannot count: a packet that came three times is two duplicates,
// and one that came out of order and again shows as the duplicate it also is.
int arrivalsCounted(const LinkTest& test, int (LinkTally::*count)() const)
{
    int total = 0;
    for (const LinkDirection direction : test.directions())
        total += (test.tally(direction).*count)();
    return total;
}

QList<PlotLegendEntry> legendOf(const LinkTest& test, const QList<PlotSeries>& series)
{
    QList<PlotLegendEntry> legend;
    for (const PlotSeries& one : series) {
        // Taken from the tally, since counting Arrived marks would miss the packets marked as
        // reordered or duplicated.
        const int received = test.tally(one.direction).receivedCount();
        legend.append({.mark = PlotMark::Arrived,
                       .direction = one.direction,
                       .count = received,
                       .text = QCoreApplication::translate("LinkPlot", "%1 收到 %2")
                                   .arg(one.name, QString::number(received))});
    }
    // The texts are only marked for translation here; the lookup happens in the loop below.
    const struct {
        PlotMark mark;
        int count;
        const char* text;
    } kinds[] = {
        {PlotMark::Lost, countOf(series, PlotMark::Lost), QT_TRANSLATE_NOOP("LinkPlot", "丢失 %1")},
        {PlotMark::Corrupted, countOf(series, PlotMark::Corrupted),
         QT_TRANSLATE_NOOP("LinkPlot", "损坏 %1")},
        {PlotMark::Duplicated, arrivalsCounted(test, &LinkTally::duplicatedCount),
         QT_TRANSLATE_NOOP("LinkPlot", "重复 %1")},
        {PlotMark::Reordered, arrivalsCounted(test, &LinkTally::reorderedCount),
         QT_TRANSLATE_NOOP("LinkPlot", "乱序 %1")},
        {PlotMark::InFlight, countOf(series, PlotMark::InFlight),
         QT_TRANSLATE_NOOP("LinkPlot", "在途 %1")},
    };
    // Kinds with a count of zero get no entry, while a direction's entry above stays even at zero.
    // The direction is left at its default, as drawLegendMark does not use it for these kinds.
    for (const auto& kind : kinds)
        if (kind.count > 0)
            legend.append({.mark = kind.mark,
                           .count = kind.count,
                           .text = QCoreApplication::translate("LinkPlot", kind.text)
                                       .arg(QString::number(kind.count))});
    return legend;
}

} // namespace

int PlotSeries::count(PlotMark mark) const
{
    return int(std::count_if(packets.cbegin(), packets.cend(),
                             [mark](const PlotPacket& packet) { return packet.mark == mark; }));
}

// Serves as the plot's title line when it fits the width, and as the title given to the SVG
// drawing.
QString LinkPlotModel::title() const
{
    QStringList headings;
    for (const PlotSeries& one : series)
        headings.append(one.heading);
    return headings.join(u"    ");
}

LinkPlotModel linkPlotModel(const LinkTest& test, std::optional<qint64> nowUs)
{
    LinkPlotModel model;
    for (const LinkDirection direction : test.directions()) {
        PlotSeries series = seriesOf(test, direction, nowUs);
        for (const PlotPacket& packet : series.packets) {
            // Both maxima start at 0 and a packet without latency counts as 0, so a test with no
            // arrivals leaves largestMs at 0, and axisCovering then uses its whenEmpty value.
            model.lastSentS = std::max(model.lastSentS, packet.sentS);
            model.largestMs = std::max(model.largestMs, packet.latencyMs.value_or(0));
        }
        model.series.append(std::move(series));
    }
    model.legend = legendOf(test, model.series);
    return model;
}
