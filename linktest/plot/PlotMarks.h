#pragma once

#include "linktest/plot/LinkPlotModel.h"

#include <QColor>
#include <QList>
#include <QPointF>

class QPainter;

// The colour of a direction's arrivals.
QColor directionColour(LinkDirection direction);
// The colour of a mark other than a plain arrival: each has its own, apart from both directions'.
QColor markColour(PlotMark mark);

// Draws a mark centred on each point: an arrival a dot of its direction's colour, ringed by a
// triangle when it came out of order or a square when it came again; a lost packet a red cross, a
// damaged one a purple diamond, one under way a grey ring. All at once, so that a drawing holds
// one style for many marks.
void drawMarks(QPainter& painter, PlotMark mark, LinkDirection direction,
               const QList<QPointF>& points);

// The mark a legend entry stands for: an arrival's dot, or a mark alone (a ring without its dot,
// since it rings arrivals of either direction).
void drawLegendMark(QPainter& painter, const PlotLegendEntry& entry, QPointF at);
