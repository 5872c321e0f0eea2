#include "files/DiagnosticLog.h"

#include "common/AppError.h"
#include "common/GbkText.h"
#include "files/FileWriter.h"
#include "files/TrafficLines.h"

#include <QDir>
#include <algorithm>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Small enough that moving one block out of memory is a short write, large enough that there are
// few of them.
qsizetype blockBytesFor(qsizetype memoryBound)
{
    return std::clamp<qsizetype>(memoryBound / 32, 1, 1024 * 1024);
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

DiagnosticLog::DiagnosticLog()
    : DiagnosticLog(kMemoryBound, QDir::tempPath())
{
}

DiagnosticLog::DiagnosticLog(qsizetype memoryBound, const QString& spillDirectory)
    : m_memoryBound(memoryBound)
    , m_blockBytes(blockBytesFor(memoryBound))
    , m_spill(spillDirectory)
{
}

void DiagnosticLog::WriteLog(QStringView text)
{
    if (!m_enabled)
        return;
    // Only a full block can leave memory, so there is something to try once a new one starts;
    // on a full disk that also keeps the failing attempts down to one a block.
    if (keep(QByteArray(m_encoder.encode(diagnosticLogLine(currentTimeText(), text)))))
        spillBeyondBound();
}

bool DiagnosticLog::keep(QByteArrayView line)
{
    const qsizetype size = line.size() + kLineEnd.size();
    const bool startsBlock = m_blocks.empty() || m_blocks.back().size() + size > m_blockBytes;
    if (startsBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(m_blockBytes, size));
    }
    m_blocks.back().append(line).append(kLineEnd);
    m_bytesInMemory += size;
    return startsBlock;
}

// The block being filled stays. A block the file does not take stays too, and with it all newer
// ones, so the order holds.
void DiagnosticLog::spillBeyondBound()
{
    while (m_bytesInMemory > m_memoryBound && m_blocks.size() > 1) {
        if (!m_spill.append(m_blocks.front()))
            return;
        m_bytesInMemory -= m_blocks.front().size();
        m_blocks.pop_front();
    }
}

bool DiagnosticLog::forEachChunk(const std::function<bool(QByteArrayView)>& sink) const
{
    if (!m_spill.forEachChunk(sink))
        return false;
    return std::all_of(m_blocks.begin(), m_blocks.end(),
                       [&sink](const QByteArray& block) { return sink(block); });
}

QStringList DiagnosticLog::lines() const
{
    QByteArray all;
    if (!forEachChunk([&all](QByteArrayView chunk) {
            all.append(chunk);
            return true;
        }))
        throw AppError(QStringLiteral("Cannot read the diagnostic lines back"));
    if (all.isEmpty())
        return {};
    // Every line ends in CR LF, the last one too: nothing follows the last break.
    QStringList text = fromGbk(all).split(QStringLiteral("\r\n"));
    text.removeLast();
    return text;
}

void DiagnosticLog::SaveLogFile(const QString& directory, const QDateTime& when) const
{
    if (!m_enabled)
        return;
    const QString path = QDir(directory).filePath(diagnosticLogFileName(when));
    AtomicFileWriter writer(path);
    if (!forEachChunk([&writer](QByteArrayView chunk) { return writer.append(chunk); }) ||
        !writer.commit())
        throwCannotCreate(path);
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
