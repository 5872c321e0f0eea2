#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Writes `text` in the painter's font and pen colour as the outlines of its glyphs, placed in
// `box` as `alignment` says. A drawing made so holds no text to be set in a font where it is
// shown: an SVG reads the same on a machine that lacks the font, Chinese included.
void drawGlyphs(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text);
