#include "records/DiagnosticLog.h"

#include "records/FileWriter.h"
#include "records/GbkText.h"
#include "records/TrafficLines.h"

#include <QDir>

QString diagnosticLogLine(QTime time, QStringView text)
{
    return timeOfDay(time) + u' ' + text;
}

QString diagnosticLogFileName(const QDateTime& when)
{
    return u"Log" + when.toString(u"yyyyMMdd-hhmmss") + u".log";
}

void DiagnosticLog::WriteLog(QStringView text)
{
    if (!m_enabled)
        return;
    QByteArray line = m_encoder.encode(currentTimeText() + u' ' + text);
    line.squeeze(); // the encoder reserves for the worst case; a long run keeps every line
    m_lines.append(std::move(line));
}

QStringList DiagnosticLog::lines() const
{
    QStringList text;
    for (const QByteArray& line : m_lines)
        text.append(fromGbk(line));
    return text;
}

void DiagnosticLog::SaveLogFile(const QString& directory, const QDateTime& when) const
{
    if (!m_enabled)
        return;
    QByteArray content;
    for (const QByteArray& line : m_lines)
        content += line + "\r\n";
    writeFileOrThrow(QDir(directory).filePath(diagnosticLogFileName(when)), content);
}

// A received stream logs thousands of lines a second: the time text is formed once a second.
const QString& DiagnosticLog::currentTimeText()
{
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != m_timeTextSecond) {
        m_timeTextSecond = second;
        m_timeText = timeOfDay(QTime::currentTime());
    }
    return m_timeText;
}
