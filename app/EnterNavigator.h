#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Enter moves the focus on as Tab would, along a fixed order of controls named by object name,
// skipping the ones that cannot take it. The key is not swallowed: the control that had the focus
// still gets it, as when the window sees every key first.
class EnterNavigator : public QObject {
    Q_OBJECT
public:
    EnterNavigator(QWidget* window, QStringList focusOrder);

    // The control that Enter in `current` hands the focus to, or null when none can take it.
    QWidget* nextAfter(const QWidget* current) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control(int index) const;
    int indexOf(const QWidget* current) const;

    QWidget* m_window;
    QStringList m_order;
};
