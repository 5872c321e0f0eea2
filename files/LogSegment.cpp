#include "files/LogSegment.h"

#include <algorithm>

namespace {

// Small enough that moving one block out of memory is a short write, large enough that there are
// few of them.
qsizetype blockBytesFor(qsizetype memoryBound)
{
    return std::clamp<qsizetype>(memoryBound / 32, 1, 1024 * 1024);
}

} // namespace

LogSegment::LogSegment(qsizetype memoryBound, const QString& spillDirectory)
    : m_memoryBound(memoryBound)
    , m_blockBytes(blockBytesFor(memoryBound))
    , m_spill(spillDirectory)
{
}

void LogSegment::add(QByteArrayView line)
{
    // Only a full block can leave memory, so there is something to try once a new one starts;
    // on a full disk that also keeps the failing attempts down to one a block.
    if (keep(line))
        spillWhile(m_memoryBound, 1);
}

bool LogSegment::keep(QByteArrayView line)
{
    const bool startsBlock =
        m_blocks.empty() || m_blocks.back().size() + line.size() > m_blockBytes;
    if (startsBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(m_blockBytes, line.size()));
    }
    m_blocks.back().append(line);
    m_bytesInMemory += line.size();
    m_bytes += line.size();
    return startsBlock;
}

void LogSegment::spillAll()
{
    spillWhile(0, 0);
    // What a full disk left here stays, without the room reserved for lines still to come.
    for (QByteArray& block : m_blocks)
        block.squeeze();
}

// The newest `blocksToKeep` blocks stay. A block the file does not take stays too, and with it
// all newer ones, so the order holds.
void LogSegment::spillWhile(qsizetype bound, size_t blocksToKeep)
{
    while (m_bytesInMemory > bound && m_blocks.size() > blocksToKeep) {
        if (!m_spill.append(m_blocks.front()))
            return;
        m_bytesInMemory -= m_blocks.front().size();
        m_blocks.pop_front();
    }
}

bool LogSegment::forEachChunk(const std::function<bool(QByteArrayView)>& sink) const
{
    if (!m_spill.forEachChunk(sink))
        return false;
    return std::all_of(m_blocks.begin(), m_blocks.end(),
                       [&sink](const QByteArray& block) { return sink(block); });
}
