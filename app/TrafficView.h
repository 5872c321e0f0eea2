#pragma once

#include "files/SpillFile.h"

#include <QDir>
#include <QPlainTextEdit>

// The list of what passed over the line: lines are only ever added at the end, the newest one
// comes into view and the caret goes after it. The operator may type into it too. A plain-text
// control, so that hours of automatic sending keep appending fast.
//
// A module that streams fills it with about 12,000 characters a second at 38400 bit/s, and held
// in the control every character costs several bytes of memory. So the view keeps its newest
// lines up to a bound; older lines move to a temporary file and the save writes them first, so
// the saved file still holds everything. When that file cannot take them they stay in the view.
class TrafficView : public QPlainTextEdit {
    Q_OBJECT
public:
    // About a minute and a half of a stream at 38400 bit/s, hours of automatic sending.
    static constexpr int kKeptCharacters = 1024 * 1024;

    explicit TrafficView(QWidget* parent, int keptCharacters = kKeptCharacters,
                         const QString& spillDirectory = QDir::tempPath());

    // Writes every line, those that have left the view first, to `path`. Throws AppError
    // "Cannot create file <path>" when it cannot.
    void save(const QString& path) const;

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
    void keepWithinBound();

    bool m_scrollPending = false;
    int m_keptCharacters;
    int m_retryAbove = 0; // after older lines found no room: the size at which to try again
    SpillFile m_older;
};
