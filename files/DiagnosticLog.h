#pragma once

#include "files/LogSpill.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTime>
#include <deque>

// One diagnostic line: the time of day "hh:mm:ss" (records/TrafficLines.h, timeOfDay), a blank,
// the text.
QString diagnosticLogLine(QStringView timeOfDay, QStringView text);

// "Log" + "yyyyMMdd-hhmmss" + ".log".
QString diagnosticLogFileName(const QDateTime& when);

// Diagnostic lines kept for the whole run and written out once at the end. With the log on, every
// received byte adds a line, so only the newest lines stay in memory, up to a bound; the older ones
// wait in a temporary file. When that file cannot take them (a full disk) they stay in memory:
// a line is never dropped.
class DiagnosticLog {
public:
    static constexpr qsizetype kMemoryBound = 32 * 1024 * 1024;

    DiagnosticLog();
    // Keeps at most `memoryBound` bytes of encoded lines in memory, and the block being filled (a
    // 32nd of the bound, at most 1 MiB, or one longer line); older lines go to a temporary file in
    // `spillDirectory`.
    DiagnosticLog(qsizetype memoryBound, const QString& spillDirectory);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    // Every line logged so far, in order. Throws AppError when the older lines cannot be read back.
    QStringList lines() const;
    // Encoded bytes of the lines held in memory.
    qsizetype bytesInMemory() const { return m_bytesInMemory; }

    void WriteLog(QStringView text);

    // Writes the lines to `directory` under the name for `when`, when the log is on. Throws
    // AppError when the file cannot be written.
    void SaveLogFile(const QString& directory, const QDateTime& when) const;

private:
    const QString& currentTimeText();
    // Adds the line in memory; true when it started a new block.
    bool keep(QByteArrayView line);
    void spillBeyondBound();
    // Everything logged, in order, as the file holds it, a chunk at a time.
    bool forEachChunk(const std::function<bool(QByteArrayView)>& sink) const;

    bool m_enabled = false;
    qint64 m_timeTextSecond = -1;
    QString m_timeText;
    QStringEncoder m_encoder{"GBK"};

    // Kept as the file will hold them (GBK, CR LF), in blocks so that the oldest can leave memory
    // in small writes without moving the rest.
    qsizetype m_memoryBound;
    qsizetype m_blockBytes;
    std::deque<QByteArray> m_blocks;
    qsizetype m_bytesInMemory = 0;
    LogSpill m_spill;
};
