/*
 * Moves the focus through a fixed list of object names when Enter is pressed. The constructor
 * filters the whole application's events and gives Tab the same order; eventFilter picks out Enter
 * on the focused control, and nextAfter searches on from the place indexOf finds. Names are looked
 * up at each press, so a missing control is passed over.
 */
#include "app/EnterNavigator.h"

#include "app/RadioGroup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

QWidget* focusTargetOf(QWidget* control)
{
    if (auto* group = qobject_cast<RadioGroup*>(control))
        return group->focusTarget();
    return control;
}

bool canTakeFocus(const QWidget* target)
{
    return target && target->isVisible() && target->isEnabled() &&
           (target->focusPolicy() & Qt::TabFocus);
}

} // namespace

EnterNavigator::EnterNavigator(QWidget* window, QStringList focusOrder)
    : QObject(window)
    , m_window(window)
    , m_order(std::move(focusOrder))
{
    qApp->installEventFilter(this);
    QWidget* previous = nullptr;
    for (int i = 0; i < m_order.size(); ++i) {
        QWidget* current = control(i);
        // A name without a control leaves `previous` as it was, so the Tab chain joins its two
        // neighbours.
        if (previous && current)
            QWidget::setTabOrder(focusTargetOf(previous), focusTargetOf(current));
        if (current)
            previous = current;
    }
}

QWidget* EnterNavigator::control(int index) const
{
    return m_window->findChild<QWidget*>(m_order.at(index));
}

int EnterNavigator::indexOf(const QWidget* current) const
{
    for (int i = 0; i < m_order.size(); ++i) {
        const QWidget* candidate = control(i);
        // The focus may sit on a child, such as a button inside a radio group; it counts as its
        // listed parent.
        if (candidate && (candidate == current || candidate->isAncestorOf(current)))
            return i;
    }
    return -1;
}

QWidget* EnterNavigator::nextAfter(const QWidget* current) const
{
    const int count = static_cast<int>(m_order.size());
    const int from = indexOf(current);
    for (int step = 1; step <= count; ++step) {
        // The search wraps: with 22 names, index 21 is followed by (21 + 1 + 22) % 22 = 0. An
        // unlisted control has index -1, so its search also starts at 0.
        QWidget* target = focusTargetOf(control((from + step + count) % count));
        if (canTakeFocus(target))
            return target;
    }
    return nullptr;
}

bool EnterNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Act once per key press: while a key travels up to the parents, only the first stop is the
    // focused control.
    auto* focused = qobject_cast<QWidget*>(watched);
    if (!focused || focused != QApplication::focusWidget() || !m_window->isAncestorOf(focused))
        return false;
    if (QWidget* next = nextAfter(focused))
        next->setFocus(Qt::TabFocusReason);
    return false;
}
