#pragma once

#include "linktest/plot/LinkPlotModel.h"

#include <QRectF>

class QPainter;

// Paints a link test's plot into `rect`: each packet's latency over the time it was sent, in its
// direction's colour, each direction's median, and under the time axis a row per direction for
// the packets that did not arrive whole; above them the title and a legend that counts each kind
// of mark. Texts are drawn as glyph outlines. The same for a file and for a window, live.
void paintLinkPlot(QPainter& painter, const QRectF& rect, const LinkPlotModel& model);
