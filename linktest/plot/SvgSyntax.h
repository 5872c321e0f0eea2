#pragma once

#include <QString>
#include <QXmlStreamAttributes>

class QBrush;
class QPainterPath;
class QPen;
class QTransform;

// How the SVG writer spells numbers, outlines and styles. Numbers are written in the C locale
// without exponents, at most `decimals` places and no trailing zeros, so that a drawing gives the
// same bytes on every machine; a number that is not finite is written 0, so that a stray point
// cannot spoil the document.
QString svgNumber(double value, int decimals = 3);

// A path's outline as the `d` of a <path>: a subpath that ends where it began is closed, as Qt
// strokes it, with its joins all round.
QString svgPathData(const QPainterPath& path);

// An affine transform as a `transform` attribute.
QString svgTransform(const QTransform& transform);

// The attributes that fill with a solid brush (or not at all), its alpha times `opacity`.
QXmlStreamAttributes svgFill(const QBrush& brush, double opacity);

// The attributes that stroke with a pen, or not at all for Qt::NoPen. Widths and dashes are in the
// units the outline is written in, a cosmetic pen's in pixels.
QXmlStreamAttributes svgStroke(const QPen& pen, double opacity);
