#pragma once

#include <QFrame>
#include <QList>

class QLabel;

// A status bar of panels with fixed widths; the last panel takes the rest of the bar.
class StatusPanels : public QFrame {
    Q_OBJECT
public:
    StatusPanels(const QList<int>& fixedWidths, QWidget* parent);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    QLabel* panel(int index) const { return m_panels.value(index); }

private:
    void resizeEvent(QResizeEvent* event) override;

    QList<int> m_widths;
    QList<QLabel*> m_panels;
};
