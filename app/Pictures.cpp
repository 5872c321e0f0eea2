/*
 * Renders SVG into pixmaps: svgPicture reads the file and svgPictureOf draws the bytes, which are
 * empty if the file did not open.
 */
#include "app/Pictures.h"

#include "app/SvgPicture.h"

#include <QFile>
#include <QPainter>

QPixmap svgPicture(const QString& file, QSize size, const QColor& ground)
{
    QFile picture(file);
    return svgPictureOf(picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray(), size,
                        ground);
}

QPixmap svgPictureOf(const QByteArray& svg, QSize size, const QColor& ground)
{
    const SvgPicture picture(svg);
    if (size.isEmpty())
        size = picture.defaultSize();
    QPixmap pixmap(size);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(ground);
    QPainter painter(&pixmap);
    picture.render(painter, QRectF(QPointF(0, 0), size));
    return pixmap;
}
