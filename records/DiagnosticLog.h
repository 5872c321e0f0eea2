#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTime>

// One diagnostic line: the time of day "hh:mm:ss", a blank, the text.
QString diagnosticLogLine(QTime time, QStringView text);

// "Log" + "yyyyMMdd-hhmmss" + ".log".
QString diagnosticLogFileName(const QDateTime& when);

// Diagnostic lines kept in memory for the whole run and written out once at the end.
class DiagnosticLog {
public:
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    QStringList lines() const;

    void WriteLog(QStringView text);

    // Writes the lines to `directory` under the name for `when`, when the log is on. Throws
    // AppError when the file cannot be written.
    void SaveLogFile(const QString& directory, const QDateTime& when) const;

private:
    const QString& currentTimeText();

    bool m_enabled = false;
    qint64 m_timeTextSecond = -1;
    QString m_timeText;
    // Kept as the file will hold them: with the log on, every received byte adds a line, and GBK
    // takes half the memory of text.
    QList<QByteArray> m_lines;
    QStringEncoder m_encoder{"GBK"};
};
