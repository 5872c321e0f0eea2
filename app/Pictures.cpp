#include "app/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap svgPicture(const QString& file, QSize size, const QColor& ground)
{
    QSvgRenderer renderer(file);
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    pixmap.fill(ground);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return pixmap;
}
