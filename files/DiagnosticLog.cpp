#include "files/DiagnosticLog.h"

#include "common/AppError.h"
#include "common/GbkText.h"
#include "files/FileWriter.h"
#include "files/TrafficLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

void saveSegment(const LogSegment& segment, const QString& path)
{
    FileWriter writer(path);
    if (!segment.forEachChunk([&writer](QByteArrayView chunk) { return writer.append(chunk); }) ||
        !writer.commit())
        throwCannotCreate(path, writer.error());
}

} // namespace

QString diagnosticLogLine(QStringView timeOfDay, QStringView text)
{
    return timeOfDay + u' ' + text;
}

QString diagnosticLogFileName(const QDateTime& when)
{
    return u"Log" + when.toString(u"yyyyMMdd-hhmmss") + u".log";
}

QString rotatedLogFileName(const QString& logFileName)
{
    return logFileName + u".1";
}

DiagnosticLog::DiagnosticLog()
    : DiagnosticLog(kMemoryBound, QDir::tempPath())
{
}

DiagnosticLog::DiagnosticLog(qsizetype memoryBound, const QString& spillDirectory)
    : m_memoryBound(memoryBound)
    , m_spillDirectory(spillDirectory)
    , m_current(std::make_unique<LogSegment>(memoryBound, spillDirectory))
{
}

void DiagnosticLog::setSizeLimit(qint64 bytes)
{
    m_sizeLimit = bytes > 0 ? bytes : kDefaultLogLimitMb * kBytesPerMb;
}

qsizetype DiagnosticLog::bytesInMemory() const
{
    return m_current->bytesInMemory() + (m_rotated ? m_rotated->bytesInMemory() : 0);
}

void DiagnosticLog::WriteLog(QStringView text)
{
    if (!m_enabled)
        return;
    QByteArray line = toGbk(diagnosticLogLine(currentTimeText(), text));
    line.append(kLineEnd);
    if (m_current->bytes() > 0 && m_current->bytes() + line.size() > m_sizeLimit)
        rotate();
    m_current->add(line);
}

// The rotated lines are all on the disk, unless it is full, before the fresh log takes memory.
void DiagnosticLog::rotate()
{
    m_current->spillAll();
    m_rotated =
        std::exchange(m_current, std::make_unique<LogSegment>(m_memoryBound, m_spillDirectory));
}

QStringList DiagnosticLog::lines() const
{
    QByteArray all;
    const auto collect = [&all](QByteArrayView chunk) {
        all.append(chunk);
        return true;
    };
    if ((m_rotated && !m_rotated->forEachChunk(collect)) || !m_current->forEachChunk(collect))
        throw AppError(QStringLiteral("Cannot read the diagnostic lines back"));
    if (all.isEmpty())
        return {};
    // Every line ends in CR LF, the last one too: nothing follows the last break.
    QStringList text = fromGbk(all).split(QStringLiteral("\r\n"));
    text.removeLast();
    return text;
}

// The newest lines first: they matter most when the disk has room for only one file.
void DiagnosticLog::SaveLogFile(const QString& directory, const QDateTime& when) const
{
    if (!m_enabled)
        return;
    const QDir folder(directory);
    const QString name = diagnosticLogFileName(when);
    saveSegment(*m_current, folder.filePath(name));
    const QString rotatedPath = folder.filePath(rotatedLogFileName(name));
    if (m_rotated)
        saveSegment(*m_rotated, rotatedPath);
    else if (QFileInfo(rotatedPath).isFile())
        QFile::remove(rotatedPath);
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
