/*
 * Paints the plot model with a given QPainter, taking the positions from one PlotLayout computed
 * for the target rectangle. Drawing goes from back to front: white ground, title, legend, grid and
 * axes, direction rows, packets, and last the median lines with their labels. The steps set the
 * pens and fonts they use themselves, and paintLinkPlot saves the painter's state at the start and
 * restores it at the end. Boxes and rows in the layout are matched to legend entries and series by
 * index, so layout and model must belong together.
 */
#include "linktest/plot/LinkPlotPainter.h"

#include "linktest/plot/GlyphText.h"
#include "linktest/plot/PlotLayout.h"
#include "linktest/plot/PlotMarks.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

const QColor kInk(34, 34, 34);
const QColor kAxisColour(68, 68, 68);
const QColor kGridColour(228, 228, 228);
const QColor kRowColour(244, 244, 244);

// Leaves its font and pen set on the painter, which is why the tick loops set their pen again for
// each line they draw.
void write(QPainter& painter, const QFont& font, const QColor& colour, const QRectF& box,
           Qt::Alignment alignment, const QString& text)
{
    painter.setFont(font);
    painter.setPen(colour);
    drawGlyphs(painter, box, alignment, text);
}

// A line wider than the plot is written smaller, so that it stays whole and inside.
void drawTitle(QPainter& painter, const PlotLayout& layout)
{
    for (qsizetype i = 0; i < layout.titleLines.size(); ++i) {
        QFont font = plotFont(kTitlePixels, true);
        const QRectF box = layout.titleBoxes.at(i).adjusted(4, 0, -4, 0);
        const double width = QFontMetricsF(font).horizontalAdvance(layout.titleLines.at(i));
        if (width > box.width())
            font.setPixelSize(std::max(6, int(kTitlePixels * box.width() / width)));
        write(painter, font, kInk, box, Qt::AlignCenter, layout.titleLines.at(i));
    }
}

void drawLegend(QPainter& painter, const PlotLayout& layout, const LinkPlotModel& model)
{
    for (qsizetype i = 0; i < model.legend.size(); ++i) {
        // The layout holds one box per legend entry in the same order, so one index serves both
        // lists.
        const QRectF box = layout.legendBoxes.at(i);
        const PlotLegendEntry& entry = model.legend.at(i);
        // The centre lies 5 px into the 14 px kept for the mark (14 / 2 - 2), which leaves a gap
        // before the words.
        drawLegendMark(painter, entry,
                       QPointF(box.left() + kLegendMarkWidth / 2 - 2, box.center().y()));
        write(painter, plotFont(kLabelPixels), kInk, box.adjusted(kLegendMarkWidth, 0, 0, 0),
              Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }
}

void drawTimeTicks(QPainter& painter, const PlotLayout& layout)
{
    const QRectF& area = layout.area;
    // Runs from 0 to the axis end inclusive. For a last packet at 10 s, axisCovering gives a step
    // of 2 and an end of 10, so ticks() is 5 and six lines are drawn. Multiplying the index by the
    // step avoids the rounding drift of repeated adding.
    for (int tick = 0; tick <= layout.time.ticks(); ++tick) {
        const double s = tick * layout.time.step;
        const double x = layout.xAt(s);
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(QPen(kAxisColour, 1));
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 5));
        // The box is 80 wide and starts 40 left of the tick, so the label is centred under its
        // line.
        write(painter, plotFont(kLabelPixels), kInk, QRectF(x - 40, layout.tickLabelsTop, 80, 18),
              Qt::AlignHCenter | Qt::AlignTop, QString::number(s, 'f', layout.time.decimals));
    }
}

void drawLatencyTicks(QPainter& painter, const PlotLayout& layout)
{
    const QRectF& area = layout.area;
    for (int tick = 0; tick <= layout.latency.ticks(); ++tick) {
        const double ms = tick * layout.latency.step;
        // Only the height is wanted here, so the time passed is arbitrary; 0 will do.
        const double y = layout.at(0, ms).y();
        painter.setPen(QPen(kGridColour, 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(QPen(kAxisColour, 1));
        painter.drawLine(QPointF(area.left() - 5, y), QPointF(area.left(), y));
        // The box ends 8 px left of the area, which keeps the right-aligned figures 3 px clear of
        // the 5 px tick mark.
        write(painter, plotFont(kLabelPixels), kInk, QRectF(area.left() - 88, y - 9, 80, 18),
              Qt::AlignRight | Qt::AlignVCenter, QString::number(ms, 'f', layout.latency.decimals));
    }
}

void drawAxes(QPainter& painter, const PlotLayout& layout)
{
    drawTimeTicks(painter, layout);
    drawLatencyTicks(painter, layout);
    const QRectF& area = layout.area;
    painter.setPen(QPen(kAxisColour, 1));
    // Drawn after the ticks, because the grid lines for zero run along both axes and would
    // otherwise cover them in the paler colour.
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    const QFont font = plotFont(kAxisTitlePixels);
    write(painter, font, kInk, layout.timeTitle, Qt::AlignCenter,
          QCoreApplication::translate("LinkPlot", "时间（秒）"));
    painter.save();
    // With the origin at the title's centre and a quarter turn anticlockwise, the width of the
    // text box runs along the area's height and the title reads upwards. The save and restore
    // around it keep the turn from reaching later drawing.
    painter.translate(layout.latencyTitleCentre);
    painter.rotate(-90);
    write(painter, font, kInk, QRectF(-area.height() / 2, -11, area.height(), 22), Qt::AlignCenter,
          QCoreApplication::translate("LinkPlot", "延迟（毫秒）"));
    painter.restore();
}

// A row per direction under the time axis, named at its left, for the packets that did not
// arrive whole.
void drawRows(QPainter& painter, const PlotLayout& layout, const LinkPlotModel& model)
{
    for (qsizetype i = 0; i < model.series.size(); ++i) {
        const QRectF row = layout.rows.at(i);
        painter.fillRect(row, kRowColour);
        write(painter, plotFont(kLabelPixels), directionColour(model.series.at(i).direction),
              layout.rowNames.at(i), Qt::AlignRight | Qt::AlignVCenter, model.series.at(i).name);
    }
}

// The points of one mark of a series, each pixel once: a long test puts many packets on one spot,
// and a drawing (an SVG) need not hold each of them.
class MarkPoints {
public:
    void add(PlotMark mark, QPointF at)
    {
        // Doubling and truncating puts points into cells half a pixel wide, with x in the upper 32
        // bits and y in the lower. Points at (100.2, 50.1) and (100.4, 50.3) both give 200 and
        // 100, so only the first is kept, at its exact position; x = 100.6 gives 201 and is a new
        // point.
        const auto key = (quint64(qint64(at.x() * 2)) << 32) ^ quint32(qint64(at.y() * 2));
        // Seen cells are kept per mark, so a lost packet is not dropped because another mark
        // already lies on the same spot.
        auto& seen = m_seen[std::size_t(mark)];
        if (!seen.contains(key)) {
            seen.insert(key);
            m_points[std::size_t(mark)].append(at);
        }
    }
    const QList<QPointF>& of(PlotMark mark) const { return m_points[std::size_t(mark)]; }

private:
    // Relies on InFlight being the last value of PlotMark; a value added after it would index past
    // both arrays unless this changes too.
    static constexpr std::size_t kMarks = std::size_t(PlotMark::InFlight) + 1;
    std::array<QSet<quint64>, kMarks> m_seen;
    std::array<QList<QPointF>, kMarks> m_points;
};

void drawPackets(QPainter& painter, const PlotLayout& layout, const LinkPlotModel& model)
{
    for (qsizetype i = 0; i < model.series.size(); ++i) {
        const PlotSeries& series = model.series.at(i);
        const double rowY = layout.rows.at(i).center().y();
        // Collected afresh for each direction, so that one direction's points do not suppress the
        // other's at the same place.
        MarkPoints points;
        // A packet with a latency goes to its place in the area; one without goes to the middle of
        // its direction's row, at the time it was sent.
        for (const PlotPacket& packet : series.packets)
            points.add(packet.mark, packet.latencyMs ? layout.at(packet.sentS, *packet.latencyMs)
                                                     : QPointF(layout.xAt(packet.sentS), rowY));
        // Plain arrivals first, so that the rarer marks stay on top of them.
        for (const PlotMark mark : {PlotMark::Arrived, PlotMark::Reordered, PlotMark::Duplicated,
                                    PlotMark::InFlight, PlotMark::Corrupted, PlotMark::Lost})
            drawMarks(painter, mark, series.direction, points.of(mark));
    }
}

struct MedianLine {
    double y = 0;
    QColor colour;
    QString label;
};

QList<MedianLine> medianLines(const PlotLayout& layout, const LinkPlotModel& model)
{
    QList<MedianLine> lines;
    for (const PlotSeries& series : model.series)
        if (series.medianMs)
            lines.append({.y = layout.at(0, *series.medianMs).y(),
                          .colour = directionColour(series.direction),
                          .label = series.medianLabel});
    return lines;
}

// At the right end, above its line or else below it, where it stays inside the area and crosses
// neither another line nor an earlier label; when neither does, beside those labels on its line.
QRectF medianLabelRect(const QRectF& area, const MedianLine& line, QSizeF size,
                       const QList<MedianLine>& lines, const QList<QRectF>& taken)
{
    // Touching a line with an edge already counts as crossing it. Lines at the label's own height
    // need no test, as both places tried keep 3 px away from that height.
    const auto clear = [&](const QRectF& rect) {
        const bool crossesLine = std::any_of(lines.cbegin(), lines.cend(), [&](const auto& other) {
            return other.y != line.y && other.y >= rect.top() && other.y <= rect.bottom();
        });
        return !crossesLine && std::none_of(taken.cbegin(), taken.cend(), [&](const QRectF& other) {
            return other.intersects(rect);
        });
    };
    const double left = area.right() - 6 - size.width();
    const QRectF above(QPointF(left, line.y - 3 - size.height()), size);
    const QRectF below(QPointF(left, line.y + 3), size);
    // Above is preferred. With the area's top at 100.5, a line at 110 and a label 20 high, above
    // would span 87 to 107 and leave the area, so below, at 113 to 133, is tried next.
    for (const QRectF& rect : {above, below})
        if (area.contains(rect) && clear(rect))
            return rect;
    // Here other lines are no longer avoided, only labels. Each label in the way moves this one
    // left, keeping its size, until it ends 12 px before it: a label starting at 800 puts this
    // one's right edge at 788.
    QRectF beside = area.contains(above) ? above : below;
    for (const QRectF& other : taken)
        if (other.intersects(beside))
            beside.moveRight(other.left() - 12);
    return beside;
}

// Every line before any label, so that no line runs through a label.
void drawMedians(QPainter& painter, const PlotLayout& layout, const LinkPlotModel& model)
{
    const QList<MedianLine> lines = medianLines(layout, model);
    for (const MedianLine& line : lines) {
        painter.setPen(QPen(line.colour, 2, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QPointF(layout.area.left(), line.y), QPointF(layout.area.right(), line.y));
    }
    const QFont font = plotFont(kLabelPixels);
    const QFontMetricsF metrics(font);
    QList<QRectF> taken;
    for (const MedianLine& line : lines) {
        // The padding gives 4 px at each side and 1 px above and below: text 90 by 16 takes a box
        // of 98 by 18.
        const QSizeF size =
            QSizeF(metrics.horizontalAdvance(line.label), metrics.height()) + QSizeF(8, 2);
        const QRectF label = medianLabelRect(layout.area, line, size, lines, taken);
        // Recorded before the next label is placed, since medianLabelRect keeps clear only of
        // labels in this list.
        taken.append(label);
        // Dots under the label would make it hard to read.
        painter.fillRect(label, QColor(255, 255, 255, 225));
        write(painter, font, line.colour, label, Qt::AlignCenter, line.label);
    }
}

} // namespace

void paintLinkPlot(QPainter& painter, const QRectF& rect, const LinkPlotModel& model)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, Qt::white);
    // In a very small rectangle the area's width or height can come out negative; the size test
    // below turns that away too.
    const PlotLayout layout = plotLayout(rect, model);
    drawTitle(painter, layout);
    // Too small a rectangle for the plot itself keeps the title alone.
    if (layout.area.width() > 40 && layout.area.height() > 40) {
        drawLegend(painter, layout, model);
        drawAxes(painter, layout);
        drawRows(painter, layout, model);
        drawPackets(painter, layout, model);
        drawMedians(painter, layout, model);
    }
    painter.restore();
}
