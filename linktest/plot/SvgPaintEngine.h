#pragma once

#include <QBrush>
#include <QByteArray>
#include <QPaintEngine>
#include <QPen>
#include <QString>
#include <QTransform>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

#include <optional>

// Writes what a painter draws as the elements of an SVG document: outlines, polygons and ellipses
// filled with solid colours and stroked with their pens, in the painter's coordinates under its
// transform. Shapes drawn one after another in one style share a group that holds the style once,
// so that a plot of many marks stays small. Text reaches it as glyph outlines. What it cannot
// write (gradients, patterns, perspective) QPainter draws into a picture, which it embeds as PNG;
// clipping is not written.
class SvgPaintEngine : public QPaintEngine {
public:
    explicit SvgPaintEngine(QString title);

    // The document so far; whole once the painter has ended.
    const QByteArray& document() const { return m_document; }

    bool begin(QPaintDevice* device) override;
    bool end() override;
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawEllipse(const QRectF& rect) override;
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override;
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override;
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawPolygon;

private:
    // What a shape is painted with: its outline only, or its inside as well.
    enum class Paint { Stroke, FillAndStroke };

    bool paints(Paint paint) const;
    bool strokesInPixels() const;
    QXmlStreamAttributes styleOf(Paint paint) const;
    void openGroup(const QXmlStreamAttributes& style);
    void writePath(const QPainterPath& path, Paint paint);

    QString m_title;
    QByteArray m_document;
    std::optional<QXmlStreamWriter> m_xml; // on m_document, from begin() on
    bool m_groupOpen = false;
    QXmlStreamAttributes m_groupStyle;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    double m_opacity = 1;
};
