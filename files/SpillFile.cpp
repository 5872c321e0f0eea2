#include "files/SpillFile.h"

#include <QDir>

namespace {

constexpr qint64 kChunkBytes = 1024 * 1024;

} // namespace

SpillFile::SpillFile(const QString& directory)
    : m_file(QDir(directory).filePath(QStringLiteral("quilmar-spill-XXXXXX.part")))
{
}

bool SpillFile::append(QByteArrayView bytes)
{
    if (!m_file.isOpen() && !m_file.openUnbuffered())
        return false;
    // From the end of what was taken: a read moves the position, and a write that stopped halfway
    // leaves a piece the caller still holds and will offer again.
    if (m_file.seek(m_size) && m_file.write(bytes.data(), bytes.size()) == bytes.size()) {
        m_size += bytes.size();
        return true;
    }
    // That piece took the last room on the disk, which the program's other files may need.
    m_file.resize(m_size);
    return false;
}

bool SpillFile::forEachChunk(const std::function<bool(QByteArrayView)>& sink) const
{
    if (m_size == 0)
        return true;
    if (!m_file.seek(0))
        return false;
    for (qint64 remaining = m_size; remaining > 0;) {
        const QByteArray chunk = m_file.read(qMin(remaining, kChunkBytes));
        if (chunk.isEmpty() || !sink(chunk))
            return false;
        remaining -= chunk.size();
    }
    return true;
}
