/*
 * Keeps the panels' texts apart from the labels that show them. setPanelText() stores a text and
 * starts a short one-shot timer, whose end copies the stored texts to the labels; setMessage()
 * skips the timer. Readers get the stored texts, which may be ahead of the screen. The message is
 * cut to the room its panel has, so each resize works it out again.
 */
#include "app/StatusPanels.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

constexpr std::chrono::milliseconds kRepaintDelay(40);

// A screen reader finds the bar by its role and reads the status message as its name; the panels
// are its children, each read as the text it shows.
class StatusBarAccessible final : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusPanels* bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const StatusPanels*>(widget())->message();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* statusBarAccessible(const QString& className, QObject* object)
{
    // Qt asks the factory about objects of other classes too; the null answer leaves those to the
    // other factories.
    if (className == QLatin1StringView(StatusPanels::staticMetaObject.className()))
        return new StatusBarAccessible(static_cast<StatusPanels*>(object));
    return nullptr;
}

} // namespace

StatusPanels::StatusPanels(const QList<int>& fixedWidths, QWidget* parent)
    : QFrame(parent)
    , m_widths(fixedWidths)
{
    // A static's initializer runs once, so the factory is installed with the first bar and not
    // again for later ones.
    static const bool accessibleAsStatusBar =
        (QAccessible::installFactory(statusBarAccessible), true);
    Q_UNUSED(accessibleAsStatusBar);
    // One panel more than there are widths: two widths make panel0, panel1 and the message panel2.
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

QString StatusPanels::message() const
{
    return m_texts.constLast();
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
    // A running timer is not restarted. Otherwise texts arriving every 10 ms would keep pushing
    // the 40 ms deadline away and nothing would be shown.
    if (!m_repaint.isActive())
        m_repaint.start();
}

void StatusPanels::setMessage(const QString& text, const QString& hint)
{
    m_messageHint = hint;
    m_texts.last() = text;
    showMessage(); // messages come seldom, unlike the byte counts
}

void StatusPanels::showTexts()
{
    for (int i = 0; i + 1 < m_panels.size(); ++i)
        m_panels.at(i)->setText(m_texts.at(i));
    showMessage();
}

void StatusPanels::showMessage()
{
    QLabel* label = m_panels.constLast();
    const QString& text = m_texts.constLast();
    // Leaves the indent free on both sides; in a very narrow bar this goes below zero, hence the
    // qMax below.
    const int room = label->contentsRect().width() - 2 * label->indent();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, room));
    label->setText(shown);
    QStringList hint;
    if (shown != text)
        hint.append(text);
    if (!m_messageHint.isEmpty())
        hint.append(m_messageHint);
    label->setToolTip(hint.join(u'\n'));
}

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    int x = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        // Fixed panels keep their width even when the bar is too narrow; the message then gets 0,
        // not a negative width.
        const int w = i < m_widths.size() ? m_widths.at(i) : qMax(0, width() - x);
        m_panels.at(i)->setGeometry(x, 0, w, height());
        x += w;
    }
    showMessage(); // its room changed
}
