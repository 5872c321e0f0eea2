#include "app/StatusPanels.h"

#include <QLabel>

StatusPanels::StatusPanels(const QList<int>& fixedWidths, QWidget* parent)
    : QFrame(parent)
    , m_widths(fixedWidths)
{
    for (int i = 0; i <= m_widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(u"panel" + QString::number(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(2);
        m_panels.append(label);
    }
}

QString StatusPanels::panelText(int panel) const
{
    const QLabel* label = m_panels.value(panel);
    return label ? label->text() : QString();
}

void StatusPanels::setPanelText(int panel, const QString& text)
{
    if (QLabel* label = m_panels.value(panel))
        label->setText(text);
}

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    int x = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        const int w = i < m_widths.size() ? m_widths.at(i) : qMax(0, width() - x);
        m_panels.at(i)->setGeometry(x, 0, w, height());
        x += w;
    }
}
