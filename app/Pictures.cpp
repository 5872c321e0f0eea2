#include "app/Pictures.h"

#include <QFile>

#include <QPainter>
#include <QSvgRenderer>

QPixmap svgPicture(const QString& file, QSize size, const QColor& ground)
{
    QFile picture(file);
    return svgPictureOf(picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray(), size,
                        ground);
}

QPixmap svgPictureOf(const QByteArray& svg, QSize size, const QColor& ground)
{
    QSvgRenderer renderer(svg);
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    pixmap.fill(ground);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return pixmap;
}
