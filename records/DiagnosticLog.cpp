#include "records/DiagnosticLog.h"

#include "app/AppError.h"
#include "records/FileWriter.h"

#include <QDir>

QString diagnosticLogLine(QTime time, QStringView text)
{
    return time.toString(u"hh:mm:ss") + u' ' + text;
}

QString diagnosticLogFileName(const QDateTime& when)
{
    return u"Log" + when.toString(u"yyyyMMdd-hhmmss") + u".log";
}

void DiagnosticLog::WriteLog(QStringView text)
{
    if (m_enabled)
        m_lines.append(diagnosticLogLine(QTime::currentTime(), text));
}

void DiagnosticLog::SaveLogFile(const QString& directory, const QDateTime& when) const
{
    const QString name = diagnosticLogFileName(when);
    if (!m_enabled)
        return;
    const QString path = QDir(directory).filePath(name);
    if (!writeTextFile(path, m_lines))
        throw AppError(u"Cannot create file " + QDir::toNativeSeparators(path));
}
