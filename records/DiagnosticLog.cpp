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
    if (m_enabled)
        m_lines.append(toGbk(diagnosticLogLine(QTime::currentTime(), text)));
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
    const QString name = diagnosticLogFileName(when);
    if (!m_enabled)
        return;
    QByteArray content;
    for (const QByteArray& line : m_lines)
        content += line + "\r\n";
    writeFileOrThrow(QDir(directory).filePath(name), content);
}
