#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

class QPainter;

// Draws the program's own pictures: SVG drawn with shapes (rect, circle, ellipse, line, polyline,
// polygon, path), text, groups and transforms, presentation attributes and inline style. That is
// all our pictures use, and it needs no SVG module, which not every Qt we build on carries.
class SvgPicture {
public:
    explicit SvgPicture(QByteArray svg);

    // False when the text is no SVG document.
    bool isValid() const { return m_valid; }
    // The width and height it asks for, else its viewBox's.
    QSize defaultSize() const { return m_size; }
    // Stretches the viewBox over `bounds`.
    void render(QPainter& painter, const QRectF& bounds) const;

private:
    QByteArray m_svg;
    QRectF m_viewBox;
    QSize m_size;
    bool m_valid = false;
};
