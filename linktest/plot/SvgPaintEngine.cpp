/*
 * Turns QPainter's calls into SVG elements written to a byte array. begin() opens the writer and
 * the svg element, updateState() keeps the pen, brush, transform and opacity, and the draw methods
 * use those kept values, so they depend on the state set before them. Shapes and images pass
 * through openGroup(), which starts a new group when the style differs from the open one's. end()
 * closes what is still open and drops the writer, so drawing is possible just between the two.
 */
#include "linktest/plot/SvgPaintEngine.h"

#include "linktest/plot/SvgSyntax.h"

#include <QBuffer>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <span>

using namespace Qt::StringLiterals;

namespace {

// What the engine writes itself. For the rest (gradients, patterns, brushes in pens, perspective)
// QPainter draws the shape into a picture and hands that over.
constexpr QPaintEngine::PaintEngineFeatures kFeatures =
    QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform | QPaintEngine::AlphaBlend |
    QPaintEngine::Antialiasing | QPaintEngine::PainterPaths | QPaintEngine::ConstantOpacity;

const QString kXlink = u"http://www.w3.org/1999/xlink"_s;

// Gives no bytes for a null image or a failed save, which drawImage() takes as a sign to write
// nothing.
QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

} // namespace

SvgPaintEngine::SvgPaintEngine(QString title)
    : QPaintEngine(kFeatures)
    , m_title(std::move(title))
{
}

bool SvgPaintEngine::begin(QPaintDevice* device)
{
    // A second painter on the same device starts a new document in place of the first; the old
    // group must be forgotten too, or openGroup() would close an element the new writer never
    // opened.
    m_document.clear();
    m_groupOpen = false;
    m_xml.emplace(&m_document);
    m_xml->setAutoFormatting(true);
    m_xml->setAutoFormattingIndent(1);
    m_xml->writeStartDocument();
    m_xml->writeStartElement(u"svg"_s);
    m_xml->writeDefaultNamespace(u"http://www.w3.org/2000/svg"_s);
    m_xml->writeNamespace(kXlink, u"xlink"_s);
    m_xml->writeAttribute(u"version"_s, u"1.2"_s);
    m_xml->writeAttribute(u"baseProfile"_s, u"tiny"_s);
    const QString width = QString::number(device->width());
    const QString height = QString::number(device->height());
    m_xml->writeAttribute(u"width"_s, width + u"px"_s);
    m_xml->writeAttribute(u"height"_s, height + u"px"_s);
    // A device of 800 by 600 gets "0 0 800 600", so one SVG unit is one pixel and coordinates can
    // be written as they come.
    m_xml->writeAttribute(u"viewBox"_s, u"0 0 "_s + width + u' ' + height);
    m_xml->writeTextElement(u"title"_s, m_title);
    return true;
}

bool SvgPaintEngine::end()
{
    // Closes the open group, if there is one, along with the svg element, so neither needs its own
    // end here.
    m_xml->writeEndDocument();
    m_xml.reset();
    m_groupOpen = false;
    return true;
}

void SvgPaintEngine::updateState(const QPaintEngineState& state)
{
    // Fields without a dirty flag keep their earlier value; the draw calls are not given the
    // state, hence the copies.
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyPen)
        m_pen = state.pen();
    if (dirty & DirtyBrush)
        m_brush = state.brush();
    if (dirty & DirtyTransform)
        m_transform = state.transform();
    if (dirty & DirtyOpacity)
        m_opacity = state.opacity();
}

void SvgPaintEngine::drawPath(const QPainterPath& path)
{
    writePath(path, Paint::FillAndStroke);
}

void SvgPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const std::span<const QPointF> corners(points, std::size_t(std::max(pointCount, 0)));
    QPainterPath path;
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    path.addPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
    // Closing adds a line back to the first corner where it is lacking, which svgPathData() then
    // writes as Z: corners 0,0 4,0 4,3 give "M0 0L4 0L4 3Z". A polyline stays open and unfilled.
    if (mode != PolylineMode)
        path.closeSubpath();
    writePath(path, mode == PolylineMode ? Paint::Stroke : Paint::FillAndStroke);
}

void SvgPaintEngine::drawEllipse(const QRectF& rect)
{
    const QRectF box = rect.normalized();
    // An ellipse cannot be written in pixels under a transform, nor one of no width or height as
    // Qt strokes it: those go as outlines.
    if (strokesInPixels() || box.isEmpty()) {
        // The base class makes a path of the ellipse and calls drawPath(), so it still ends in
        // writePath().
        QPaintEngine::drawEllipse(rect);
        return;
    }
    if (!paints(Paint::FillAndStroke))
        return;
    openGroup(styleOf(Paint::FillAndStroke));
    m_xml->writeEmptyElement(u"ellipse"_s);
    m_xml->writeAttribute(u"cx"_s, svgNumber(box.center().x()));
    m_xml->writeAttribute(u"cy"_s, svgNumber(box.center().y()));
    m_xml->writeAttribute(u"rx"_s, svgNumber(box.width() / 2));
    m_xml->writeAttribute(u"ry"_s, svgNumber(box.height() / 2));
}

void SvgPaintEngine::drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                               Qt::ImageConversionFlags /*flags*/)
{
    // A part of the image is cut out first, its edges rounded outwards to whole pixels: a source
    // from 0.5 to 2.5 takes pixels 0 to 2.
    const QByteArray png =
        pngOf(source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect()));
    if (png.isEmpty())
        return;
    QXmlStreamAttributes style;
    // The group holds the transform alone, since fill and stroke mean nothing to an image; its
    // opacity goes on the element itself.
    if (!m_transform.isIdentity())
        style.append(u"transform"_s, svgTransform(m_transform));
    openGroup(style);
    m_xml->writeEmptyElement(u"image"_s);
    m_xml->writeAttribute(u"x"_s, svgNumber(rect.x()));
    m_xml->writeAttribute(u"y"_s, svgNumber(rect.y()));
    m_xml->writeAttribute(u"width"_s, svgNumber(rect.width()));
    m_xml->writeAttribute(u"height"_s, svgNumber(rect.height()));
    // Lets the picture stretch to fill the rectangle, as QPainter does; SVG's default would keep
    // its proportions and leave margins.
    m_xml->writeAttribute(u"preserveAspectRatio"_s, u"none"_s);
    if (m_opacity < 1)
        m_xml->writeAttribute(u"opacity"_s, svgNumber(m_opacity));
    m_xml->writeAttribute(kXlink, u"href"_s,
                          u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64()));
}

void SvgPaintEngine::drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source)
{
    drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
}

bool SvgPaintEngine::paints(Paint paint) const
{
    // For a bare stroke the brush does not count: a polyline without a pen paints nothing,
    // whatever its brush.
    return m_pen.style() != Qt::NoPen ||
           (paint == Paint::FillAndStroke && m_brush.style() != Qt::NoBrush);
}

// A cosmetic pen keeps its width in pixels under any transform: its shapes are written in
// pixels, the transform applied to their points.
bool SvgPaintEngine::strokesInPixels() const
{
    // Under a scale of 2, a one-pixel cosmetic pen written inside a transformed group would come
    // out two pixels wide.
    return m_pen.style() != Qt::NoPen && m_pen.isCosmetic() && !m_transform.isIdentity();
}

QXmlStreamAttributes SvgPaintEngine::styleOf(Paint paint) const
{
    QXmlStreamAttributes style;
    // When stroking in pixels, writePath() has already put the transform into the points; naming
    // it here as well would apply it twice.
    if (!strokesInPixels() && !m_transform.isIdentity())
        style.append(u"transform"_s, svgTransform(m_transform));
    // The default brush is Qt::NoBrush and gives fill "none". Leaving the attribute out would fill
    // the shape black, SVG's default.
    style += svgFill(paint == Paint::FillAndStroke ? m_brush : QBrush(), m_opacity);
    style += svgStroke(m_pen, m_opacity);
    return style;
}

void SvgPaintEngine::openGroup(const QXmlStreamAttributes& style)
{
    // The comparison depends on the order of attributes too, which holds because styleOf() appends
    // them in a fixed order. Groups never nest: the old one is closed before the next opens.
    if (m_groupOpen && style == m_groupStyle)
        return;
    if (m_groupOpen)
        m_xml->writeEndElement();
    m_xml->writeStartElement(u"g"_s);
    m_xml->writeAttributes(style);
    m_groupStyle = style;
    m_groupOpen = true;
}

void SvgPaintEngine::writePath(const QPainterPath& path, Paint paint)
{
    // Must come before openGroup(), or a shape that paints nothing would leave an empty group and
    // split a run of equal styles.
    if (!paints(paint) || path.isEmpty())
        return;
    const bool inPixels = strokesInPixels();
    openGroup(styleOf(paint));
    m_xml->writeEmptyElement(u"path"_s);
    m_xml->writeAttribute(u"d"_s, svgPathData(inPixels ? m_transform.map(path) : path));
    // Written on the path, not in the group's style, so shapes that differ just in fill rule still
    // share a group. A winding fill needs no attribute, being SVG's default.
    if (paint == Paint::FillAndStroke && m_brush.style() != Qt::NoBrush &&
        path.fillRule() == Qt::OddEvenFill)
        m_xml->writeAttribute(u"fill-rule"_s, u"evenodd"_s);
}
