#pragma once

#include <QPlainTextEdit>

// The list of what passed over the line: lines are only ever added at the end, the newest one
// comes into view and the caret goes after it. The operator may type into it too. A plain-text
// control, so that hours of automatic sending keep appending fast.
class TrafficView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TrafficView(QWidget* parent);

    void appendLine(const QString& line);

    void addSendLine(QStringView frameText);
    void addReceiveLine(QStringView spacedReply);
    void addRingLine();
    void addErrorLine();
    void addSumLine(qint64 sum);
    void addRemainderLine(int remainder);
    void addChecksumLine(int remainder);

private:
    void scrollToEndSoon();

    bool m_scrollPending = false;
};
