/*
 * Draws a link test as latency over time and writes the picture as SVG or PNG. writeLinkPlot picks
 * the format from the path, plotOf turns the tallies into series and axes, and drawPlot paints
 * them for either format, so a change of layout shows in both. Plot::at is where seconds and
 * milliseconds become pixels; it divides by the axes' ends, so these must be set before anything
 * is drawn.
 */
#include "cli/LinkPlot.h"

#include "files/FileWriter.h"
#include "font/InterfaceFont.h"
#include "common/WorkflowError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The fixed offsets below rely on this size. The plot area ends at y 536.5, and the time axis
// title's box at 590.5, just inside the 600.
constexpr QSize kSize{1000, 600};
// Room around the plot area for the title and legend above it, tick labels and axis titles below
// and left of it. The half pixel puts the axes on whole pixels, where a 1 px line stays sharp.
const QRectF kArea(84.5, 88.5, 880, 448);

const QColor kInk(34, 34, 34);
const QColor kAxisColour(68, 68, 68);
const QColor kGridColour(228, 228, 228);
const QColor kLostColour(214, 39, 40);

// Sizes are in pixels, not points, so text keeps its proportion to the drawing in both formats.
// With no family name, Qt's default font stays.
QFont plotFont(int pixelSize, bool bold = false)
{
    const QString family = interfaceFontFamily();
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// One round number a value is shown with: at most one decimal, none when it is whole.
QString rounded(double value)
{
    // The 'g' format drops trailing zeros: 12.34 gives "12.3" and 5.04 gives "5".
    return QString::number(std::round(value * 10) / 10, 'g', 12);
}

// What the plot shows of one direction: times in seconds from the start, latencies in ms.
struct Series {
    QString name;
    QColor colour;
    LinkFigures figures;
    // x is when the packet was sent, not when it came in; y is its latency.
    QList<QPointF> arrivals = {};
    // Only the sending time, as a lost packet has no latency.
    QList<double> lostAt = {};
};

Series seriesOf(const LinkTest& test, LinkDirection direction)
{
    const LinkTally& tally = test.tally(direction);
    Series series{.name = shownDirectionName(direction, test.plan().echo),
                  .colour = direction == LinkDirection::AToB ? QColor(31, 100, 180)
                                                             : QColor(232, 118, 10),
                  .figures = tally.figures()};
    for (const PacketTrip& trip : tally.trips()) {
        // Subtracted as integers and only then scaled: a packet sent 2500000 µs after the start
        // lies at 2.5 s.
        const double sentS = double(trip.sentUs - test.startedUs()) / 1e6;
        // A packet that arrived only damaged did not get through either.
        if (const std::optional<double> latency = trip.latencyMs())
            series.arrivals.append({sentS, *latency});
        else
            series.lostAt.append(sentS);
    }
    return series;
}

// An axis from 0 to a round number at or past the largest value, in round steps.
struct Axis {
    // Kept above 0, since Plot::at divides by it.
    double end = 1;
    double step = 1;
    // Decimals a tick label needs to show the step exactly.
    int decimals = 0;
};

// `steps` is the most steps the axis may have, not a fixed number. With largest 37 and 8 steps,
// the rough step 4.625 goes up to 5 and the axis ends at 40; with largest 24, the step is again 5
// (from 3) and the axis ends at 25 after five steps.
Axis axisCovering(double largest, double whenEmpty, int steps)
{
    // Written as a negation so that NaN takes the fallback too. The logarithm below needs a value
    // above 0.
    if (!(largest > 0))
        largest = whenEmpty;
    // Tolerances keep values that are round in decimal (0.2, 400) from being taken past.
    constexpr double kSlack = 1e-9;
    // The rough step is split into a power of ten and a factor from 1 up to 10, and the factor
    // goes up to 1, 2, 5 or 10. For 0.24 over 8 steps: rough 0.03, magnitude 0.01, scaled 3,
    // factor 5, step 0.05.
    const double rough = largest / steps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double scaled = rough / magnitude;
    const double factor = scaled <= 1 + kSlack   ? 1
                          : scaled <= 2 + kSlack ? 2
                          : scaled <= 5 + kSlack ? 5
                                                 : 10;
    const double step = factor * magnitude;
    // Carrying on with step 0.05: 0.24 / 0.05 is 4.8, so the end is 5 steps, or 0.25. log10 of
    // 0.05 is about -1.3, whose floor of -2 asks for two decimals. A step of 1 or more needs none.
    return {.end = std::ceil(largest / step - kSlack) * step,
            .step = step,
            .decimals = std::max(0, -int(std::floor(std::log10(step) + kSlack)))};
}

// The quotient is whole but for floating-point error; cutting 4.9999 down to 4 would lose the last
// tick.
int ticksOf(const Axis& axis)
{
    return int(std::lround(axis.end / axis.step));
}

struct Plot {
    QList<Series> series;
    Axis time;
    Axis latency;
    QString title;

    // Painter y grows downwards, so latency is taken off the bottom edge. With a time axis ending
    // at 40, 10 s lies a quarter of the way along: 84.5 + 220 = 304.5.
    QPointF at(double seconds, double ms) const
    {
        return {kArea.left() + seconds / time.end * kArea.width(),
                kArea.bottom() - ms / latency.end * kArea.height()};
    }
};

QString titleOf(const QList<Series>& series)
{
    QStringList parts;
    for (const Series& one : series)
        parts.append(QCoreApplication::translate("LinkPlot", "%1：%2 个包，丢失 %3%")
                         .arg(one.name, QString::number(one.figures.sent),
                              rounded(one.figures.lossPercent)));
    return parts.join(u"    ");
}

// Lost packets stretch the time axis, so their crosses stay inside the area, but they have no say
// in the latency axis.
Plot plotOf(const LinkTest& test)
{
    Plot plot;
    double lastSentS = 0;
    double largestMs = 0;
    for (const LinkDirection direction : test.directions()) {
        Series series = seriesOf(test, direction);
        for (const QPointF& arrival : series.arrivals) {
            lastSentS = std::max(lastSentS, arrival.x());
            largestMs = std::max(largestMs, arrival.y());
        }
        for (const double sentS : series.lostAt)
            lastSentS = std::max(lastSentS, sentS);
        // The series is moved away here, so it must be read for the largest values before this.
        plot.series.append(std::move(series));
    }
    // A test with no packets still gets an axis, of one second.
    plot.time = axisCovering(lastSentS, 1, 8);
    // Headroom keeps the slowest packet's dot off the frame's top edge.
    plot.latency = axisCovering(largestMs * 1.05, 10, 6);
    // Comes after the loop because the title is made from the filled series.
    plot.title = titleOf(plot.series);
    return plot;
}

// Each position is tick times step, not a running sum, so rounding errors don't pile up towards
// the end. The label uses the axis's decimals, which keeps the labels alike: 0.00, 0.05, 0.10.
void drawTimeTicks(QPainter& painter, const Plot& plot)
{
    for (int tick = 0; tick <= ticksOf(plot.time); ++tick) {
        const double s = tick * plot.time.step;
        const double x = plot.at(s, 0).x();
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(QPointF(x, kArea.top()), QPointF(x, kArea.bottom()));
        painter.setPen(QPen(kAxisColour, 1));
        painter.drawLine(QPointF(x, kArea.bottom()), QPointF(x, kArea.bottom() + 5));
        painter.setPen(kInk);
        painter.drawText(QRectF(x - 40, kArea.bottom() + 7, 80, 18),
                         Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(s, 'f', plot.time.decimals));
    }
}

void drawLatencyTicks(QPainter& painter, const Plot& plot)
{
    for (int tick = 0; tick <= ticksOf(plot.latency); ++tick) {
        const double ms = tick * plot.latency.step;
        const double y = plot.at(0, ms).y();
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(QPointF(kArea.left(), y), QPointF(kArea.right(), y));
        painter.setPen(QPen(kAxisColour, 1));
        painter.drawLine(QPointF(kArea.left() - 5, y), QPointF(kArea.left(), y));
        painter.setPen(kInk);
        // The box ends 8 px left of the axis, which clears the 5 px tick mark.
        painter.drawText(QRectF(kArea.left() - 88, y - 9, 80, 18),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(ms, 'f', plot.latency.decimals));
    }
}

// The axis lines come after both sets of ticks, because the grid lines at 0 lie in the same place
// and would cover them.
void drawAxes(QPainter& painter, const Plot& plot)
{
    painter.setFont(plotFont(13));
    drawTimeTicks(painter, plot);
    drawLatencyTicks(painter, plot);
    painter.setPen(QPen(kAxisColour, 1));
    painter.drawLine(kArea.bottomLeft(), kArea.bottomRight());
    painter.drawLine(kArea.bottomLeft(), kArea.topLeft());

    painter.setFont(plotFont(14));
    painter.setPen(kInk);
    painter.drawText(QRectF(kArea.left(), kArea.bottom() + 32, kArea.width(), 22), Qt::AlignCenter,
                     QCoreApplication::translate("LinkPlot", "时间（秒）"));
    // The origin moves to the left margin at half the area's height and turns a quarter to the
    // left, so the title reads upwards. Its box is centred on that origin, with the area's height
    // as its length. Without the restore, whatever is drawn next would be turned as well.
    painter.save();
    painter.translate(22, kArea.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-kArea.height() / 2, -11, kArea.height(), 22), Qt::AlignCenter,
                     QCoreApplication::translate("LinkPlot", "延迟（毫秒）"));
    painter.restore();
}

// `half` is half the width of the cross: 4 gives a cross 8 px wide and high.
void drawCross(QPainter& painter, QPointF centre, double half)
{
    painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void drawDot(QPainter& painter, QPointF centre)
{
    painter.drawEllipse(centre, 2.6, 2.6);
}

// A lost packet has no latency, so its cross sits on the time axis at the moment it was sent. The
// crosses follow the dots of both directions, so no dot hides one.
void drawPackets(QPainter& painter, const Plot& plot)
{
    painter.setPen(Qt::NoPen);
    for (const Series& series : plot.series) {
        painter.setBrush(series.colour);
        for (const QPointF& arrival : series.arrivals)
            drawDot(painter, plot.at(arrival.x(), arrival.y()));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLostColour, 1.6));
    for (const Series& series : plot.series)
        for (const double sentS : series.lostAt)
            drawCross(painter, plot.at(sentS, 0), 4);
}

struct MedianLine {
    // Already in painter pixels, so labels can be placed without going through Plot::at again.
    double y = 0;
    QColor colour;
    QString label;
};

// A direction without latency figures has no median and gives no line, so there can be fewer lines
// than series.
QList<MedianLine> medianLines(const Plot& plot)
{
    QList<MedianLine> lines;
    for (const Series& series : plot.series)
        if (const std::optional<LatencyFigures> latency = series.figures.latency)
            lines.append({.y = plot.at(0, latency->p50).y(),
                          .colour = series.colour,
                          .label = QCoreApplication::translate("LinkPlot", "中位数 %1 毫秒")
                                       .arg(rounded(latency->p50))});
    return lines;
}

// At the right end, above its line or else below it, where it stays inside the area and crosses
// neither another line nor an earlier label; when neither does, beside those labels on its line.
QRectF medianLabelRect(const MedianLine& line, QSizeF size, const QList<MedianLine>& lines,
                       const QList<QRectF>& taken)
{
    // Lines at this line's own height don't count as crossed. That leaves out the line itself, and
    // another median at the same height, which would otherwise rule out no label it could ever
    // touch.
    const auto clear = [&](const QRectF& rect) {
        const bool crossesLine = std::any_of(lines.cbegin(), lines.cend(), [&](const auto& other) {
            return other.y != line.y && other.y >= rect.top() && other.y <= rect.bottom();
        });
        return !crossesLine && std::none_of(taken.cbegin(), taken.cend(), [&](const QRectF& other) {
            return other.intersects(rect);
        });
    };
    // 6 px in from the right edge; the boxes below keep 3 px away from the line.
    const double left = kArea.right() - 6 - size.width();
    const QRectF above(QPointF(left, line.y - 3 - size.height()), size);
    const QRectF below(QPointF(left, line.y + 3), size);
    for (const QRectF& rect : {above, below})
        if (kArea.contains(rect) && clear(rect))
            return rect;
    // Neither place is free, so the side that fits the area is kept and the label goes left of
    // each earlier one it meets, 12 px apart. moveRight shifts the box without changing its width.
    QRectF beside = kArea.contains(above) ? above : below;
    for (const QRectF& other : taken)
        if (other.intersects(beside))
            beside.moveRight(other.left() - 12);
    return beside;
}

// Every line before any label, so that no line runs through a label.
void drawMedians(QPainter& painter, const Plot& plot)
{
    const QList<MedianLine> lines = medianLines(plot);
    for (const MedianLine& line : lines) {
        painter.setPen(QPen(line.colour, 2, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QPointF(kArea.left(), line.y), QPointF(kArea.right(), line.y));
    }
    // Set before the metrics are taken, so that the labels are measured in the font they are drawn
    // in.
    painter.setFont(plotFont(13));
    const QFontMetricsF metrics(painter.font());
    QList<QRectF> taken;
    for (const MedianLine& line : lines) {
        // The extra 8 by 2 px leave a margin around the centred text, which the pale background
        // fills too.
        const QSizeF size = metrics.size(0, line.label) + QSizeF(8, 2);
        const QRectF label = medianLabelRect(line, size, lines, taken);
        taken.append(label);
        // Dots under the label would make it hard to read.
        painter.fillRect(label, QColor(255, 255, 255, 225));
        painter.setPen(line.colour);
        painter.drawText(label, Qt::AlignCenter, line.label);
    }
}

struct LegendEntry {
    QColor colour;
    // Chooses the marker: a cross for lost packets, a dot in the entry's colour otherwise.
    bool cross = false;
    QString text;
};

// A single direction needs no colour key, as the title already names it. With nothing lost either,
// the list is empty and drawLegend draws nothing.
QList<LegendEntry> legendOf(const Plot& plot)
{
    QList<LegendEntry> entries;
    if (plot.series.size() > 1)
        for (const Series& series : plot.series)
            entries.append({.colour = series.colour, .text = series.name});
    const bool anyLost = std::any_of(plot.series.cbegin(), plot.series.cend(),
                                     [](const Series& series) { return !series.lostAt.isEmpty(); });
    if (anyLost)
        entries.append({.colour = kLostColour,
                        .cross = true,
                        .text = QCoreApplication::translate("LinkPlot", "丢失")});
    return entries;
}

void drawLegend(QPainter& painter, const QList<LegendEntry>& entries)
{
    constexpr double kMarker = 14;
    constexpr double kGap = 22;
    painter.setFont(plotFont(13));
    const QFontMetricsF metrics(painter.font());
    double width = 0;
    for (const LegendEntry& entry : entries)
        width += kMarker + metrics.horizontalAdvance(entry.text) + kGap;
    // The sum counts a gap after the last entry as well; adding one back makes the last text end
    // at the area's right edge. Texts of 40 and 30 px sum to 142, so x starts at 844.5 and the
    // second text ends at 964.5.
    double x = kArea.right() - width + kGap;
    const double y = kArea.top() - 16;
    for (const LegendEntry& entry : entries) {
        const QPointF marker(x + kMarker / 2 - 2, y);
        painter.setPen(entry.cross ? QPen(kLostColour, 1.6) : QPen(Qt::NoPen));
        painter.setBrush(entry.cross ? QBrush() : QBrush(entry.colour));
        if (entry.cross)
            drawCross(painter, marker, 4);
        else
            drawDot(painter, marker);
        painter.setPen(kInk);
        const double textWidth = metrics.horizontalAdvance(entry.text);
        painter.drawText(QRectF(x + kMarker, y - 10, textWidth + 2, 20),
                         Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        x += kMarker + textWidth + kGap;
    }
    // Keeps the last entry's colour from filling shapes drawn later.
    painter.setBrush(Qt::NoBrush);
}

// Later steps paint over earlier ones: white ground, grid and axes, packets, then medians with
// their labels. The ground must come first, as a new QImage holds undefined pixels.
void drawPlot(QPainter& painter, const Plot& plot)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(plotFont(17, true));
    painter.fillRect(QRect(QPoint(), kSize), Qt::white);
    painter.setPen(kInk);
    painter.drawText(QRectF(0, 14, kSize.width(), 26), Qt::AlignCenter, plot.title);
    drawLegend(painter, legendOf(plot));
    drawAxes(painter, plot);
    drawPackets(painter, plot);
    drawMedians(painter, plot);
}

// A viewer without the program's font takes the generic monospaced one, whose widths (Latin
// letters half as wide as Chinese ones) are the closest to those the texts were placed with.
QByteArray withGenericFamily(QByteArray svg)
{
    // The closing quote is part of what is searched for, so a longer family name that merely
    // starts the same is left alone.
    const QByteArray family = "font-family=\"" + plotFont(13).family().toUtf8();
    return svg.replace(QByteArray(family + '"'), QByteArray(family + ", monospace\""));
}

QByteArray svgOf(const Plot& plot)
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // At the CSS pixel's resolution, so that viewers show the drawing at its size in pixels.
    generator.setResolution(96);
    generator.setSize(kSize);
    generator.setViewBox(QRect(QPoint(), kSize));
    generator.setTitle(plot.title);
    QPainter painter(&generator);
    drawPlot(painter, plot);
    // The generator writes the document when painting ends, so the buffer must not be read before
    // this.
    painter.end();
    return withGenericFamily(buffer.data());
}

QByteArray pngOf(const Plot& plot)
{
    QImage image(kSize, QImage::Format_RGB32);
    QPainter painter(&image);
    drawPlot(painter, plot);
    // Painting has to end before the image is saved.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

// Goes by the ending alone, in either case of letters, and doesn't look at the file; any other
// ending gives nullopt.
std::optional<PlotFormat> plotFormatOf(const QString& path)
{
    if (path.endsWith(u".svg", Qt::CaseInsensitive))
        return PlotFormat::Svg;
    if (path.endsWith(u".png", Qt::CaseInsensitive))
        return PlotFormat::Png;
    return std::nullopt;
}

// The path must have an ending that plotFormatOf knows.
void writeLinkPlot(const LinkTest& test, const QString& path)
{
    const std::optional<PlotFormat> format = plotFormatOf(path);
    // Gone in builds without assertions, where value_or below falls back to PNG.
    Q_ASSERT(format);
    const Plot plot = plotOf(test);
    // Drawn whole in memory first: the one file writer then puts it in place all or nothing.
    const QByteArray bytes =
        format.value_or(PlotFormat::Png) == PlotFormat::Svg ? svgOf(plot) : pngOf(plot);
    // Zero means written; any other value is the error that throwFileError reports with the path.
    if (const int error = writeFileAtomically(path, bytes))
        throwFileError(path, QCoreApplication::translate("WorkflowError", "无法写入"), error);
}
