#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// A picture compiled into the program, drawn at `size` (its own size when empty) on `ground`.
QPixmap svgPicture(const QString& file, QSize size = {}, const QColor& ground = Qt::transparent);
// The same for a picture's SVG text.
QPixmap svgPictureOf(const QByteArray& svg, QSize size = {},
                     const QColor& ground = Qt::transparent);
