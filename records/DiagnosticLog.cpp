#include "records/DiagnosticLog.h"

#include "records/FileWriter.h"
#include "records/TrafficLines.h"

#include <QDir>

QString diagnosticLogLine(QTime time, QStringView text) {
    return timeOfDay(time) + u' ' + text;
}

QString diagnosticLogFileName(const QDateTime& when) {
    return u"Log" + when.toString(u"yyyyMMdd-hhmmss") + u".log";
}

void DiagnosticLog::WriteLog(QStringView text) {
    if (m_enabled)
        m_lines.append(diagnosticLogLine(QTime::currentTime(), text));
}

void DiagnosticLog::SaveLogFile(const QString& directory, const QDateTime& when) const {
    const QString name = diagnosticLogFileName(when);
    if (!m_enabled)
        return;
    writeTextFileOrThrow(QDir(directory).filePath(name), m_lines);
}
