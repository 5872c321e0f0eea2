#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QTimer>

class QLabel;

// A status bar of panels with fixed widths; the last panel, the status message, takes the rest of
// the bar. A panel's text changes at once; the screen shows it within a frame's time, so a stream
// of received bytes that rewrites the byte count a hundred times a second costs a few repaints,
// not a hundred. Screen readers see it as a status bar.
class StatusPanels : public QFrame {
    Q_OBJECT
public:
    StatusPanels(const QList<int>& fixedWidths, QWidget* parent);

    QString panelText(int panel) const;
    QString message() const;
    void setPanelText(int panel, const QString& text);
    // The status message with what the pointer resting on it shows: `hint`, and the whole message
    // too when the panel is too narrow for it and shows it cut with an ellipsis.
    void setMessage(const QString& text, const QString& hint);
    QLabel* panel(int index) const { return m_panels.value(index); }

private:
    void resizeEvent(QResizeEvent* event) override;
    void showTexts();
    void showMessage();

    QList<int> m_widths;
    QList<QLabel*> m_panels;
    QStringList m_texts;
    QString m_messageHint;
    QTimer m_repaint;
};
