/*
 * Works out a left edge and baseline from the font's metrics, then fills the text's outlines there
 * as one path.
 */
#include "linktest/plot/GlyphText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void drawGlyphs(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const double width = metrics.horizontalAdvance(text);
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    // Text hangs on its baseline: with ascent 12 and descent 4, centring on y 50 gives 54,
    // spanning 42 to 58.
    double baseline = box.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        baseline = box.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    QPainterPath path;
    path.addText(QPointF(x, baseline), painter.font(), text);
    // Only the pen's colour counts here, not its width or style.
    painter.fillPath(path, painter.pen().color());
}
