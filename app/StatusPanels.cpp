#include "app/StatusPanels.h"

#include <QLabel>

namespace {

constexpr std::chrono::milliseconds kRepaintDelay(40);

} // namespace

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
        m_texts.append(QString());
    }
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintDelay);
    connect(&m_repaint, &QTimer::timeout, this, &StatusPanels::showTexts);
}

QString StatusPanels::panelText(int panel) const
{
    return m_texts.value(panel);
}

void StatusPanels::setPanelText(int panel, const QString& text)
{
    if (panel < 0 || panel >= m_texts.size() || m_texts.at(panel) == text)
        return;
    m_texts[panel] = text;
    if (!m_repaint.isActive())
        m_repaint.start();
}

void StatusPanels::showTexts()
{
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels.at(i)->setText(m_texts.at(i));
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
