/*
 * A captioned frame that stacks radio buttons evenly below its caption and addresses them by
 * index. The button group holds the choice, while the button list serves texts and layout; both
 * use the item's position as its index. The layout is computed anew whenever the size or font
 * changes.
 */
#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

namespace {

constexpr int kItemLeft = 8;
constexpr int kBottomMargin = 4;

} // namespace

RadioGroup::RadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
                       QWidget* parent)
    : GroupFrame(caption, parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(objectName);
    setAccessibleName(caption);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setObjectName(objectName + u"_item" + QString::number(i));
        button->setCursor(Qt::PointingHandCursor);
        // The id equals the list position, so checkedId is the item index, or -1 with nothing
        // checked.
        m_group->addButton(button, i);
        m_buttons.append(button);
    }
    placeItems();
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index out of range is ignored and the present choice stays.
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->text() : QString();
}

QWidget* RadioGroup::focusTarget() const
{
    QAbstractButton* checked = m_group->checkedButton();
    if (checked)
        return checked;
    // With nothing checked the first button takes the focus; a group without items gives null.
    return m_buttons.isEmpty() ? nullptr : m_buttons.first();
}

void RadioGroup::placeItems()
{
    if (m_buttons.isEmpty())
        return;
    const int room = height() - captionBottom() - kBottomMargin;
    // Whole pixels: a room of 100 for 3 items gives 33 each and leaves 1 below.
    const int step = room / static_cast<int>(m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(kItemLeft, captionBottom() + i * step, width() - 2 * kItemLeft,
                                     step);
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    GroupFrame::resizeEvent(event);
    placeItems();
}

void RadioGroup::changeEvent(QEvent* event)
{
    GroupFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeItems();
}
