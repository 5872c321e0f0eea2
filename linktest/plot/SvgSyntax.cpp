#include "linktest/plot/SvgSyntax.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <QTransform>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString point(QPointF at)
{
    return svgNumber(at.x()) + u' ' + svgNumber(at.y());
}

// Whether the path's element `i` ends its subpath back where the subpath began.
bool closesSubpath(const QPainterPath& path, int i, int start)
{
    const bool last = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
    return last && i > start && QPointF(path.elementAt(i)) == QPointF(path.elementAt(start));
}

QString colourOf(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

void addOpacity(QXmlStreamAttributes& attributes, const QString& name, const QColor& colour,
                double opacity)
{
    const double alpha = colour.alphaF() * opacity;
    if (alpha < 1)
        attributes.append(name, svgNumber(alpha));
}

QString capOf(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::FlatCap:
        return u"butt"_s;
    case Qt::RoundCap:
        return u"round"_s;
    default:
        return u"square"_s;
    }
}

// Qt::MiterJoin cuts a miter past its limit off square, which SVG 1.1 cannot say: it bevels it.
QString joinOf(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::RoundJoin:
        return u"round"_s;
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
        return u"miter"_s;
    default:
        return u"bevel"_s;
    }
}

} // namespace

QString svgNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return u"0"_s;
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0" ? u"0"_s : text;
}

QString svgPathData(const QPainterPath& path)
{
    QString data;
    int start = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            start = i;
            data += u'M' + point(element);
        } else if (element.isLineTo()) {
            data += closesSubpath(path, i, start) ? u"Z"_s : u'L' + point(element);
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            data += u'C' + point(element) + u' ' + point(path.elementAt(i + 1)) + u' ' +
                    point(path.elementAt(i + 2));
            i += 2;
            if (closesSubpath(path, i, start))
                data += u'Z';
        }
    }
    return data;
}

QString svgTransform(const QTransform& transform)
{
    // The linear part with more places than coordinates: it multiplies them.
    const QStringList values{svgNumber(transform.m11(), 6), svgNumber(transform.m12(), 6),
                             svgNumber(transform.m21(), 6), svgNumber(transform.m22(), 6),
                             svgNumber(transform.dx()),     svgNumber(transform.dy())};
    return u"matrix("_s + values.join(u' ') + u')';
}

QXmlStreamAttributes svgFill(const QBrush& brush, double opacity)
{
    QXmlStreamAttributes attributes;
    if (brush.style() == Qt::NoBrush) {
        attributes.append(u"fill"_s, u"none"_s);
        return attributes;
    }
    attributes.append(u"fill"_s, colourOf(brush.color()));
    addOpacity(attributes, u"fill-opacity"_s, brush.color(), opacity);
    return attributes;
}

QXmlStreamAttributes svgStroke(const QPen& pen, double opacity)
{
    QXmlStreamAttributes attributes;
    // Said although it is SVG's default: some renderers stroke without being asked.
    if (pen.style() == Qt::NoPen) {
        attributes.append(u"stroke"_s, u"none"_s);
        return attributes;
    }
    // A pen of no width is a cosmetic pen one pixel wide; its dashes are counted in that pixel.
    const double width = pen.widthF() > 0 ? pen.widthF() : 1;
    attributes.append(u"stroke"_s, colourOf(pen.color()));
    addOpacity(attributes, u"stroke-opacity"_s, pen.color(), opacity);
    attributes.append(u"stroke-width"_s, svgNumber(width));
    attributes.append(u"stroke-linecap"_s, capOf(pen.capStyle()));
    attributes.append(u"stroke-linejoin"_s, joinOf(pen.joinStyle()));
    // Qt's limit and SVG's measure the same ratio of the miter to the pen's width; SVG takes none
    // under 1.
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        attributes.append(u"stroke-miterlimit"_s, svgNumber(std::max(1.0, pen.miterLimit())));
    const QList<qreal> dashes = pen.style() == Qt::SolidLine ? QList<qreal>() : pen.dashPattern();
    if (!dashes.isEmpty()) {
        // Qt counts dashes in pen widths, SVG in the outline's units.
        QStringList lengths;
        for (const qreal dash : dashes)
            lengths.append(svgNumber(dash * width));
        attributes.append(u"stroke-dasharray"_s, lengths.join(u' '));
        if (pen.dashOffset() != 0)
            attributes.append(u"stroke-dashoffset"_s, svgNumber(pen.dashOffset() * width));
    }
    return attributes;
}
