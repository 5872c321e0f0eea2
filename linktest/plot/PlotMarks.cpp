/*
 * Draws the marks that stand for packets, in the plot and in its legend, each kind with a shape of
 * its own. drawMarks chooses the helper for a mark, and drawLegendMark uses the same helpers, so
 * that the legend matches the plot. Both save the painter and restore it, which lets the helpers
 * change pen and brush freely.
 */
#include "linktest/plot/PlotMarks.h"

#include <QPainter>
#include <QPolygonF>

namespace {

constexpr double kDotRadius = 2.6;
// Half the side of the square ring. Less half the 1.6 outline, its inner edge lies 4.7 from the
// centre, clear of the dot's radius of 2.6.
constexpr double kRingHalf = 5.5;
constexpr double kCrossHalf = 4;
constexpr double kDiamondHalf = 4.5;
constexpr double kInFlightRadius = 3.4;
constexpr double kOutline = 1.6;

void drawDots(QPainter& painter, LinkDirection direction, const QList<QPointF>& points)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(directionColour(direction));
    for (const QPointF& at : points)
        painter.drawEllipse(at, kDotRadius, kDotRadius);
}

// Rings around arrivals' dots, open so that the dot's colour still names its direction.
void drawRings(QPainter& painter, PlotMark mark, const QList<QPointF>& points)
{
    painter.setPen(QPen(markColour(mark), kOutline));
    painter.setBrush(Qt::NoBrush);
    const double h = kRingHalf;
    for (const QPointF& at : points) {
        // Any mark other than Duplicated gets a triangle. As y grows downwards, its tip lies 6.5
        // above the centre and its base 5.5 below, 13 wide.
        if (mark == PlotMark::Duplicated)
            painter.drawRect(QRectF(at - QPointF(h, h), QSizeF(2 * h, 2 * h)));
        else
            painter.drawPolygon(QPolygonF{at + QPointF(0, -h - 1), at + QPointF(h + 1, h),
                                          at + QPointF(-h - 1, h)});
    }
}

void drawCrosses(QPainter& painter, const QList<QPointF>& points)
{
    painter.setPen(QPen(markColour(PlotMark::Lost), kOutline));
    const double h = kCrossHalf;
    for (const QPointF& at : points) {
        painter.drawLine(at + QPointF(-h, -h), at + QPointF(h, h));
        painter.drawLine(at + QPointF(-h, h), at + QPointF(h, -h));
    }
}

void drawDiamonds(QPainter& painter, const QList<QPointF>& points)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(markColour(PlotMark::Corrupted));
    const double h = kDiamondHalf;
    for (const QPointF& at : points)
        painter.drawPolygon(QPolygonF{at + QPointF(0, -h), at + QPointF(h, 0), at + QPointF(0, h),
                                      at + QPointF(-h, 0)});
}

void drawInFlight(QPainter& painter, const QList<QPointF>& points)
{
    painter.setPen(QPen(markColour(PlotMark::InFlight), 1.3));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& at : points)
        painter.drawEllipse(at, kInFlightRadius, kInFlightRadius);
}

} // namespace

QColor directionColour(LinkDirection direction)
{
    return direction == LinkDirection::AToB ? QColor(31, 100, 180) : QColor(232, 118, 10);
}

QColor markColour(PlotMark mark)
{
    switch (mark) {
    case PlotMark::Reordered:
        return {0, 150, 90};
    case PlotMark::Duplicated:
        return {160, 140, 0};
    case PlotMark::Lost:
        return {214, 39, 40};
    case PlotMark::Corrupted:
        return {130, 60, 180};
    case PlotMark::InFlight:
        return {128, 128, 128};
    case PlotMark::Arrived:
        break;
    }
    // Arrivals have no colour by mark: drawDots takes theirs from the direction. This only gives
    // the function a value for that case.
    return directionColour(LinkDirection::AToB);
}

void drawMarks(QPainter& painter, PlotMark mark, LinkDirection direction,
               const QList<QPointF>& points)
{
    // The painter calls this for each mark in turn, so an empty list is usual and costs no state
    // change.
    if (points.isEmpty())
        return;
    painter.save();
    switch (mark) {
    case PlotMark::Arrived:
        drawDots(painter, direction, points);
        break;
    case PlotMark::Reordered:
    case PlotMark::Duplicated:
        // The dot keeps the direction's colour, and the ring around it adds the kind in the mark's
        // colour.
        drawDots(painter, direction, points);
        drawRings(painter, mark, points);
        break;
    case PlotMark::Lost:
        drawCrosses(painter, points);
        break;
    case PlotMark::Corrupted:
        drawDiamonds(painter, points);
        break;
    case PlotMark::InFlight:
        drawInFlight(painter, points);
        break;
    }
    painter.restore();
}

void drawLegendMark(QPainter& painter, const PlotLegendEntry& entry, QPointF at)
{
    painter.save();
    // These entries count packets of every direction together, so the ring stands without a dot,
    // whose colour would name just one of them.
    if (entry.mark == PlotMark::Reordered || entry.mark == PlotMark::Duplicated)
        drawRings(painter, entry.mark, {at});
    else
        drawMarks(painter, entry.mark, entry.direction, {at});
    painter.restore();
}
