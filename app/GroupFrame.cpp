/*
 * Paints the group box by hand: an etched frame of two shifted rectangles, then the caption over
 * its top line.
 */
#include "app/GroupFrame.h"

#include <QPainter>

namespace {

constexpr int kCaptionLeft = 8;

} // namespace

GroupFrame::GroupFrame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
}

int GroupFrame::captionBottom() const
{
    return fontMetrics().height();
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int lineY = metrics.height() / 2;
    // drawRect reaches one pixel beyond the rectangle's size, and the light copy is shifted by one
    // more; taking off 2 keeps both inside the widget.
    const QRect frame(0, lineY, width() - 2, height() - lineY - 2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));

    if (title().isEmpty())
        return;
    const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2, metrics.height());
    // Clears the frame line behind the caption.
    painter.fillRect(caption, palette().window());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}
