#pragma once

#include "app/GroupFrame.h"

#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed column of exclusive choices, items spread evenly over the frame's height, read and
// set by index.
class RadioGroup : public GroupFrame {
    Q_OBJECT
public:
    RadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
               QWidget* parent);

    int itemIndex() const;
    void setItemIndex(int index);
    QString itemText(int index) const;
    // The choice that takes the focus when the group is tabbed into.
    QWidget* focusTarget() const;

private:
    void placeItems();
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    QButtonGroup* m_group = nullptr;
    QList<QRadioButton*> m_buttons;
};
