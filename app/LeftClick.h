#pragma once

#include <QMouseEvent>

// Whether `event` is a mouse event of `type` with the left button, the one that clicks on the
// platform: a right or middle click on a link, a picture or a field does nothing.
inline bool isLeftButton(const QEvent* event, QEvent::Type type)
{
    return event->type() == type &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}
