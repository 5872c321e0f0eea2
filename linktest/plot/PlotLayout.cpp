#include "linktest/plot/PlotLayout.h"

#include "font/InterfaceFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Room left of the area for the latency's tick labels and title, right of it for the last time
// label's half.
constexpr double kLeft = 84;
// The rows' names keep as far from the picture's edge as the latency's title, and clear of the
// rows they name; a longer name than the room left of the area takes more of it.
constexpr double kRowNameEdge = 16;
constexpr double kRowNameGap = 8;
constexpr double kRight = 36;
constexpr double kTop = 12;
constexpr double kTitleLine = 24;
constexpr double kLegendLine = 20;
constexpr double kLegendGap = 22;
constexpr double kRowHeight = 16;
// Under the area: its tick marks, then the rows, the time's tick labels and its title.
constexpr double kRowsGap = 8;
constexpr double kTickLabels = 22;
constexpr double kTimeTitle = 24;

double sharp(double coordinate)
{
    return std::floor(coordinate) + 0.5;
}

// One line for every direction's heading when the width holds them, else a line each.
QStringList titleLinesOf(const LinkPlotModel& model, double width)
{
    const QFontMetricsF metrics(plotFont(kTitlePixels, true));
    if (metrics.horizontalAdvance(model.title()) <= width)
        return {model.title()};
    QStringList lines;
    for (const PlotSeries& series : model.series)
        lines.append(series.heading);
    return lines;
}

// Entries right-aligned with the area, as many a line as its width holds.
QList<QRectF> legendBoxesOf(const LinkPlotModel& model, double right, double width, double top)
{
    const QFontMetricsF metrics(plotFont(kLabelPixels));
    QList<QList<double>> lines{{}};
    double used = 0;
    for (const PlotLegendEntry& entry : model.legend) {
        const double entryWidth = kLegendMarkWidth + metrics.horizontalAdvance(entry.text) + 2;
        if (!lines.last().isEmpty() && used + kLegendGap + entryWidth > width) {
            lines.append(QList<double>());
            used = 0;
        }
        used += (lines.last().isEmpty() ? 0 : kLegendGap) + entryWidth;
        lines.last().append(entryWidth);
    }
    QList<QRectF> boxes;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        double lineWidth = 0;
        for (const double entryWidth : lines.at(line))
            lineWidth += entryWidth + kLegendGap;
        double x = right - lineWidth + kLegendGap;
        for (const double entryWidth : lines.at(line)) {
            boxes.append(QRectF(x, top + double(line) * kLegendLine, entryWidth, kLegendLine));
            x += entryWidth + kLegendGap;
        }
    }
    return boxes;
}

double widestRowName(const LinkPlotModel& model)
{
    const QFontMetricsF metrics(plotFont(kLabelPixels));
    double widest = 0;
    for (const PlotSeries& series : model.series)
        widest = std::max(widest, metrics.horizontalAdvance(series.name));
    return widest;
}

} // namespace

QFont plotFont(int pixelSize, bool bold)
{
    const QString family = interfaceFontFamily();
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

int PlotAxis::ticks() const
{
    return int(std::lround(end / step));
}

PlotAxis axisCovering(double largest, double whenEmpty, int steps)
{
    if (!(largest > 0))
        largest = whenEmpty;
    // Tolerances keep values that are round in decimal (0.2, 400) from being taken past.
    constexpr double kSlack = 1e-9;
    const double rough = largest / steps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double scaled = rough / magnitude;
    const double factor = scaled <= 1 + kSlack   ? 1
                          : scaled <= 2 + kSlack ? 2
                          : scaled <= 5 + kSlack ? 5
                                                 : 10;
    const double step = factor * magnitude;
    return {.end = std::ceil(largest / step - kSlack) * step,
            .step = step,
            .decimals = std::max(0, -int(std::floor(std::log10(step) + kSlack)))};
}

QPointF PlotLayout::at(double seconds, double ms) const
{
    return {xAt(seconds), area.bottom() - ms / latency.end * area.height()};
}

double PlotLayout::xAt(double seconds) const
{
    return area.left() + seconds / time.end * area.width();
}

PlotLayout plotLayout(const QRectF& rect, const LinkPlotModel& model)
{
    PlotLayout layout;
    const double left =
        sharp(rect.left() + std::max(kLeft, kRowNameEdge + widestRowName(model) + kRowNameGap));
    const double right = sharp(rect.right() - kRight);
    layout.titleLines = titleLinesOf(model, rect.width() - 20);
    double y = rect.top() + kTop;
    for (qsizetype i = 0; i < layout.titleLines.size(); ++i, y += kTitleLine)
        layout.titleBoxes.append(QRectF(rect.left(), y, rect.width(), kTitleLine));
    y += 8;
    layout.legendBoxes = legendBoxesOf(model, right, right - left, y);
    if (!layout.legendBoxes.isEmpty())
        y = layout.legendBoxes.last().bottom();
    const double rows = kRowsGap + double(model.series.size()) * kRowHeight;
    const double bottom = sharp(rect.bottom() - rows - kTickLabels - kTimeTitle - 4);
    layout.area = QRectF(QPointF(left, sharp(y + 14)), QPointF(right, bottom));
    double rowTop = bottom + kRowsGap;
    for (qsizetype i = 0; i < model.series.size(); ++i, rowTop += kRowHeight) {
        layout.rows.append(QRectF(left, rowTop, right - left, kRowHeight - 2));
        layout.rowNames.append(
            QRectF(rect.left(), rowTop, left - kRowNameGap - rect.left(), kRowHeight - 2));
    }
    layout.tickLabelsTop = rowTop + 2;
    layout.timeTitle = QRectF(left, layout.tickLabelsTop + kTickLabels, right - left, kTimeTitle);
    layout.latencyTitleCentre = QPointF(rect.left() + 22, layout.area.center().y());
    layout.time = axisCovering(model.lastSentS, 1, 8);
    // Headroom keeps the slowest packet's dot off the frame's top edge.
    layout.latency = axisCovering(model.largestMs * 1.05, 10, 6);
    return layout;
}
