/*
 * Draws SVG text straight onto a QPainter, parsing it afresh at each drawing. The constructor
 * reads just the root's start tag for the viewBox and size; render() maps the viewBox onto the
 * bounds and hands the root to Renderer. From there element() and children() call each other down
 * the tree, sharing one painter and one forward-only reader. Style passes down by value, while
 * opacity and transforms build up in the painter between save and restore. Each element must leave
 * the reader on its own end tag, or its siblings would be misread.
 */
#include "app/SvgPicture.h"

#include "app/SvgPathData.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace {

// What an element inherits from its group, and its own opacity.
struct Style {
    // render() hands these defaults to the root, so a shape with no attributes is filled black and
    // has no outline.
    QString fill = QStringLiteral("#000");
    QString stroke = QStringLiteral("none");
    qreal strokeWidth = 1;
    qreal fillOpacity = 1;
    qreal strokeOpacity = 1;
    qreal opacity = 1; // not inherited: a group's multiplies into what it holds
    QString fontFamily;
    qreal fontSize = 16;
    QString fontWeight = QStringLiteral("normal");
    QString textAnchor = QStringLiteral("start");
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
};

// Presentation attributes, with `style="a: b; ..."` taking precedence as in CSS.
QHash<QString, QString> propertiesOf(const QXmlStreamAttributes& attributes)
{
    QHash<QString, QString> properties;
    for (const QXmlStreamAttribute& attribute : attributes)
        properties.insert(attribute.name().toString(), attribute.value().toString().trimmed());
    // Read after the loop and inserted over it, so style="fill: red" replaces fill="blue"; of two
    // equal declarations the later one stays.
    const QString style = properties.value(QStringLiteral("style"));
    for (const QStringView declaration : QStringView(style).split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        // Skips pieces without a name or colon, such as the empty one after a closing semicolon.
        if (colon > 0)
            properties.insert(declaration.left(colon).trimmed().toString(),
                              declaration.mid(colon + 1).trimmed().toString());
    }
    return properties;
}

// Takes the first number of the value. An absent property, or one with no number such as
// "inherit", gives the fallback, which for most calls in styleOf() is the parent's value.
qreal numberOr(const QHash<QString, QString>& properties, const QString& name, qreal fallback)
{
    const auto found = properties.find(name);
    if (found == properties.end())
        return fallback;
    const std::vector<qreal> numbers = svgNumbers(*found);
    return numbers.empty() ? fallback : numbers.front();
}

// Works on its own copy of the parent's style and overwrites just what the element states, so
// siblings do not affect each other.
Style styleOf(const QHash<QString, QString>& properties, Style style)
{
    style.opacity = 1;
    const auto text = [&](const char* name, QString& field) {
        const auto found = properties.find(QLatin1String(name));
        if (found != properties.end() && *found != u"inherit")
            field = *found;
    };
    text("fill", style.fill);
    text("stroke", style.stroke);
    text("font-family", style.fontFamily);
    text("font-weight", style.fontWeight);
    text("text-anchor", style.textAnchor);
    style.strokeWidth = numberOr(properties, QStringLiteral("stroke-width"), style.strokeWidth);
    style.fillOpacity = numberOr(properties, QStringLiteral("fill-opacity"), style.fillOpacity);
    style.strokeOpacity =
        numberOr(properties, QStringLiteral("stroke-opacity"), style.strokeOpacity);
    // Falls back to 1, not to the parent's value, because the painter already carries the group's
    // opacity. A shape at 0.5 in a group at 0.5 comes out at 0.25; inheriting it too would count
    // the group twice.
    style.opacity = numberOr(properties, QStringLiteral("opacity"), 1);
    style.fontSize = numberOr(properties, QStringLiteral("font-size"), style.fontSize);
    const QString cap = properties.value(QStringLiteral("stroke-linecap"));
    // An absent attribute keeps the parent's cap; a present but unknown word means a flat one. The
    // join below works alike, with miter as its default.
    if (!cap.isEmpty())
        style.cap = cap == u"round" ? Qt::RoundCap : cap == u"square" ? Qt::SquareCap : Qt::FlatCap;
    const QString join = properties.value(QStringLiteral("stroke-linejoin"));
    if (!join.isEmpty())
        style.join = join == u"round"   ? Qt::RoundJoin
                     : join == u"bevel" ? Qt::BevelJoin
                                        : Qt::MiterJoin;
    return style;
}

// No value means "do not paint". That covers "none" as well as paints QColor cannot read, such as
// url(#a), so those shapes lose that fill or stroke instead of turning black.
std::optional<QColor> colourOf(const QString& paint, qreal opacity)
{
    if (paint.isEmpty() || paint == u"none" || paint == u"transparent")
        return std::nullopt;
    QColor colour = QColor::fromString(paint);
    if (!colour.isValid())
        return std::nullopt;
    // Scales the colour's own alpha: half-transparent paint with an opacity of 0.5 ends at 0.25.
    colour.setAlphaF(static_cast<float>(colour.alphaF() * std::clamp<qreal>(opacity, 0, 1)));
    return colour;
}

// transform="translate(..) rotate(a cx cy) scale(..) matrix(..) skewX(..) skewY(..)".
QTransform transformOf(QStringView text)
{
    QTransform transform;
    while (true) {
        const qsizetype open = text.indexOf(u'(');
        const qsizetype close = text.indexOf(u')');
        // Also ends the loop when either bracket is missing, as indexOf then gives -1. What was
        // read up to there is kept.
        if (open < 0 || close < open)
            return transform;
        QStringView kind = text.left(open).trimmed();
        while (kind.startsWith(u','))
            kind = kind.mid(1).trimmed();
        const std::vector<qreal> n = svgNumbers(text.mid(open + 1, close - open - 1));
        // Stays the identity for an unknown name or too few numbers, so such a step changes
        // nothing and the rest still count.
        QTransform step;
        if (kind == u"translate" && !n.empty())
            step.translate(n[0], n.size() > 1 ? n[1] : 0);
        else if (kind == u"scale" && !n.empty())
            step.scale(n[0], n.size() > 1 ? n[1] : n[0]);
        else if (kind == u"rotate" && !n.empty()) {
            const QPointF pivot = n.size() > 2 ? QPointF(n[1], n[2]) : QPointF();
            // QTransform puts each new operation before the earlier ones, so a point is first
            // moved by minus the pivot, then turned, then moved back.
            step.translate(pivot.x(), pivot.y()).rotate(n[0]).translate(-pivot.x(), -pivot.y());
        } else if (kind == u"matrix" && n.size() == 6)
            step = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
        else if (kind == u"skewX" && !n.empty())
            step.shear(std::tan(qDegreesToRadians(n[0])), 0);
        else if (kind == u"skewY" && !n.empty())
            step.shear(0, std::tan(qDegreesToRadians(n[0])));
        // Listed transforms apply right to left to the element's own coordinates.
        transform = step * transform;
        // Dropping the text through the closing bracket shortens it at each pass, which is what
        // ends the loop.
        text = text.mid(close + 1);
    }
}

QPainterPath polygonPath(const QString& points, bool closed)
{
    const std::vector<qreal> n = svgNumbers(points);
    QPainterPath path;
    // Takes the numbers in pairs and drops an odd one at the end: "0,0 10,0 5" gives two points.
    for (size_t i = 0; i + 1 < n.size(); i += 2)
        i == 0 ? path.moveTo(n[i], n[i + 1]) : path.lineTo(n[i], n[i + 1]);
    if (closed)
        path.closeSubpath();
    return path;
}

// The outline of a shape element; nothing for an element that draws no shape.
std::optional<QPainterPath> shapeOf(QStringView element, const QHash<QString, QString>& p)
{
    const auto n = [&](const char* name) { return numberOr(p, QLatin1String(name), 0); };
    QPainterPath path;
    if (element == u"rect") {
        const QRectF rect(n("x"), n("y"), n("width"), n("height"));
        // -1 stands for "not given", since 0 is a radius a picture may ask for. With only ry="4",
        // rx becomes 4; with neither, both become 0 and the plain rectangle is drawn.
        qreal rx = numberOr(p, QStringLiteral("rx"), -1);
        qreal ry = numberOr(p, QStringLiteral("ry"), -1);
        rx = rx < 0 ? std::max<qreal>(ry, 0) : rx;
        ry = ry < 0 ? rx : ry;
        // Each radius is held to half its side, so rx="20" on a width of 30 becomes 15 and the
        // corners meet without overlapping.
        if (rx > 0 || ry > 0)
            path.addRoundedRect(rect, std::min(rx, rect.width() / 2),
                                std::min(ry, rect.height() / 2));
        else
            path.addRect(rect);
    } else if (element == u"circle") {
        path.addEllipse(QPointF(n("cx"), n("cy")), n("r"), n("r"));
    } else if (element == u"ellipse") {
        path.addEllipse(QPointF(n("cx"), n("cy")), n("rx"), n("ry"));
    } else if (element == u"line") {
        path.moveTo(n("x1"), n("y1"));
        path.lineTo(n("x2"), n("y2"));
    } else if (element == u"polyline" || element == u"polygon") {
        path = polygonPath(p.value(QStringLiteral("points")), element == u"polygon");
    } else if (element == u"path") {
        path = svgPath(p.value(QStringLiteral("d")));
    } else {
        return std::nullopt;
    }
    return path;
}

QPen penOf(const Style& style)
{
    const std::optional<QColor> colour = colourOf(style.stroke, style.strokeOpacity);
    // A QPen of width 0 draws a hairline one pixel wide, while in SVG a zero width draws nothing,
    // so it has to become no pen.
    if (!colour || style.strokeWidth <= 0)
        return Qt::NoPen;
    QPen pen(*colour, style.strokeWidth, Qt::SolidLine, style.cap, style.join);
    return pen;
}

QBrush brushOf(const Style& style)
{
    const std::optional<QColor> colour = colourOf(style.fill, style.fillOpacity);
    return colour ? QBrush(*colour) : QBrush(Qt::NoBrush);
}

QFont fontOf(const Style& style)
{
    QFont font;
    QStringList families;
    for (const QString& family : style.fontFamily.split(u',', Qt::SkipEmptyParts)) {
        QString name = family.trimmed();
        // Quotes are CSS syntax, not part of the name: 'Segoe UI', Arial gives the families Segoe
        // UI and Arial.
        if (name.size() > 1 && (name.startsWith(u'\'') || name.startsWith(u'"')))
            name = name.mid(1, name.size() - 2);
        families.append(name);
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    // Qt takes whole pixel sizes above 0, so 0.3 becomes 1 and 16.4 becomes 16. The painter's
    // scale then enlarges the text along with the shapes.
    font.setPixelSize(std::max(1, qRound(style.fontSize)));
    const QString& weight = style.fontWeight;
    if (weight == u"bold" || weight == u"bolder")
        font.setWeight(QFont::Bold);
    else if (const std::vector<qreal> n = svgNumbers(weight); !n.empty())
        font.setWeight(QFont::Weight(std::clamp(qRound(n.front()), 1, 1000)));
    return font;
}

class Renderer {
public:
    Renderer(QPainter& painter, QXmlStreamReader& xml)
        : m_painter(painter)
        , m_xml(xml)
    {
    }

    // Expects the reader on a start tag and returns with it on the matching end tag, whichever
    // branch runs.
    void element(const Style& inherited)
    {
        const QString name = m_xml.name().toString();
        const QHash<QString, QString> p = propertiesOf(m_xml.attributes());
        const Style style = styleOf(p, inherited);
        m_painter.save();
        m_painter.setOpacity(m_painter.opacity() * std::clamp<qreal>(style.opacity, 0, 1));
        // The true combines it with the transform in force, so the element's own applies first and
        // its groups' after it.
        if (const auto found = p.find(QStringLiteral("transform")); found != p.end())
            m_painter.setWorldTransform(transformOf(*found), true);

        if (name == u"g" || name == u"svg")
            children(style);
        else if (name == u"text")
            text(p, style);
        else if (name == u"defs" || name == u"title" || name == u"desc" || name == u"metadata")
            m_xml.skipCurrentElement();
        else {
            if (const auto shape = shapeOf(name, p))
                draw(*shape, style);
            // Needed after a shape too: it consumes children such as a title and moves on to the
            // end tag.
            m_xml.skipCurrentElement();
        }
        m_painter.restore();
    }

    void children(const Style& style)
    {
        // Gives false at the parent's end tag, and also on malformed XML, so drawing stops there
        // with what came before it already painted.
        while (m_xml.readNextStartElement())
            element(style);
    }

private:
    void draw(const QPainterPath& shape, const Style& style)
    {
        // Both are set even when they paint nothing, as the painter may still hold a pen or brush
        // from the caller.
        m_painter.setPen(penOf(style));
        m_painter.setBrush(brushOf(style));
        m_painter.drawPath(shape);
    }

    void text(const QHash<QString, QString>& p, const Style& style)
    {
        QString words;
        // Runs until the end tag of the text itself, so words in nested elements are gathered too,
        // but drawn with the outer element's style and position. It comes before the early return
        // below because the reader must move on even when nothing is drawn.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isCharacters())
                words += m_xml.text();
            else if (m_xml.isEndElement() && m_xml.name() == u"text")
                break;
        }
        words = words.simplified();
        const std::optional<QColor> colour = colourOf(style.fill, style.fillOpacity);
        if (words.isEmpty() || !colour)
            return;
        const QFont font = fontOf(style);
        qreal x = numberOr(p, QStringLiteral("x"), 0);
        const qreal y = numberOr(p, QStringLiteral("y"), 0);
        // Measured for the device drawn on, so that the anchoring matches the painted width. A
        // text 40 wide with x="100" starts at 80 for "middle" and at 60 for "end".
        const qreal width = QFontMetricsF(font, m_painter.device()).horizontalAdvance(words);
        if (style.textAnchor == u"middle")
            x -= width / 2;
        else if (style.textAnchor == u"end")
            x -= width;
        m_painter.setFont(font);
        m_painter.setPen(*colour);
        // Drawing at a point puts the baseline at y, which is what SVG means by a text's y.
        m_painter.drawText(QPointF(x, y), words);
    }

    QPainter& m_painter;
    QXmlStreamReader& m_xml;
};

} // namespace

SvgPicture::SvgPicture(QByteArray svg)
    : m_svg(std::move(svg))
{
    QXmlStreamReader xml(m_svg);
    if (!xml.readNextStartElement() || xml.name() != u"svg")
        return;
    const QHash<QString, QString> p = propertiesOf(xml.attributes());
    const std::vector<qreal> box = svgNumbers(p.value(QStringLiteral("viewBox")));
    // With viewBox="0 0 64 64" and no width or height the size is 64 by 64. Without a viewBox,
    // width="32" height="32" make the box 0, 0, 32, 32.
    const qreal width = numberOr(p, QStringLiteral("width"), box.size() == 4 ? box[2] : 0);
    const qreal height = numberOr(p, QStringLiteral("height"), box.size() == 4 ? box[3] : 0);
    m_viewBox =
        box.size() == 4 ? QRectF(box[0], box[1], box[2], box[3]) : QRectF(0, 0, width, height);
    m_size = QSize(qRound(width), qRound(height));
    // An empty box has a side of 0 or less; refusing it here keeps render() from dividing by zero.
    m_valid = !m_viewBox.isEmpty();
}

void SvgPicture::render(QPainter& painter, const QRectF& bounds) const
{
    if (!m_valid)
        return;
    QXmlStreamReader xml(m_svg);
    if (!xml.readNextStartElement())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Points pass through these three calls in reverse: off the viewBox's corner, scaled, then
    // moved to the bounds. With a viewBox of 0 0 64 64 and bounds 128 by 128 at (10, 20), the
    // point (32, 32) lands on (74, 84).
    painter.translate(bounds.topLeft());
    painter.scale(bounds.width() / m_viewBox.width(), bounds.height() / m_viewBox.height());
    painter.translate(-m_viewBox.topLeft());
    Renderer(painter, xml).element(Style{});
    painter.restore();
}
