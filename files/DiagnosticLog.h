#pragma once

#include "files/LogSegment.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>

// One diagnostic line: the time of day "hh:mm:ss" (records/TrafficLines.h, timeOfDay), a blank,
// the text.
QString diagnosticLogLine(QStringView timeOfDay, QStringView text);

// "Log" + "yyyyMMdd-hhmmss" + ".log".
QString diagnosticLogFileName(const QDateTime& when);
// The file beside it that holds the lines from before the log last reached its size limit.
QString rotatedLogFileName(const QString& logFileName);

// The size limit of one log file when the settings give none, or none that is valid.
inline constexpr int kDefaultLogLimitMb = 64;
inline constexpr qint64 kBytesPerMb = 1024 * 1024;

// Diagnostic lines kept for the whole run and written out once at the end. With the log on, every
// received byte adds a line, so a module that streams for hours would make a log of gigabytes:
// one log file holds at most the size limit, and when a line would take it past the limit the
// lines so far become the rotated file (replacing an older one) and the log starts afresh. Only
// the newest lines stay in memory, up to a bound; the older ones wait in temporary files.
class DiagnosticLog {
public:
    // Hours of operator actions stay well below it and never touch the disk before the end; a
    // stream passes it in about a minute, and its lines are on their way to the file anyway.
    static constexpr qsizetype kMemoryBound = 8 * 1024 * 1024;

    DiagnosticLog();
    // Keeps at most `memoryBound` bytes of encoded lines in memory (see LogSegment); older lines
    // go to temporary files in `spillDirectory`.
    DiagnosticLog(qsizetype memoryBound, const QString& spillDirectory);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    // The most bytes one log file holds (a single longer line alone excepted); 0 or less is the
    // default.
    void setSizeLimit(qint64 bytes);
    qint64 sizeLimit() const { return m_sizeLimit; }

    // Every line kept, in order: those of the rotated file, then the others. Throws AppError when
    // the older lines cannot be read back.
    QStringList lines() const;
    // Encoded bytes of the lines held in memory.
    qsizetype bytesInMemory() const;

    void WriteLog(QStringView text);

    // Writes the lines to `directory` under the name for `when`, and the rotated lines beside it,
    // when the log is on. A rotated file of that name from an earlier run goes: it would pass for
    // this run's. Throws AppError when a file cannot be written.
    void SaveLogFile(const QString& directory, const QDateTime& when) const;

private:
    const QString& currentTimeText();
    void rotate();

    bool m_enabled = false;
    qint64 m_sizeLimit = kDefaultLogLimitMb * kBytesPerMb;
    qint64 m_timeTextSecond = -1;
    QString m_timeText;

    qsizetype m_memoryBound;
    QString m_spillDirectory;
    std::unique_ptr<LogSegment> m_current;
    std::unique_ptr<LogSegment> m_rotated; // none until the log first reaches its limit
};
