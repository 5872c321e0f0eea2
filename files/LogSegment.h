#pragma once

#include "files/SpillFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>
#include <functional>

// The lines of one log file as the file will hold them (encoded, each with its line end): the
// newest in memory, in blocks, the older ones in a temporary file. When that file cannot take
// them (a full disk) they stay in memory: a line is never dropped.
class LogSegment {
public:
    // Keeps at most `memoryBound` bytes in memory, and the block being filled (a 32nd of the
    // bound, at most 1 MiB, or one longer line); older lines go to a temporary file in
    // `spillDirectory`.
    LogSegment(qsizetype memoryBound, const QString& spillDirectory);

    // Adds one encoded line, its line end included.
    void add(QByteArrayView line);
    // Moves every line it can out of memory, the block being filled too: the segment is done.
    void spillAll();

    // Encoded bytes of all its lines, and of those held in memory.
    qint64 bytes() const { return m_bytes; }
    qsizetype bytesInMemory() const { return m_bytesInMemory; }

    // Every line, in order, a chunk at a time. False when the older lines cannot be read back or
    // `sink` refuses a chunk.
    [[nodiscard]] bool forEachChunk(const std::function<bool(QByteArrayView)>& sink) const;

private:
    // True when the line started a new block.
    bool keep(QByteArrayView line);
    void spillWhile(qsizetype bound, size_t blocksToKeep);

    qsizetype m_memoryBound;
    qsizetype m_blockBytes;
    // In blocks, so that the oldest can leave memory in small writes without moving the rest.
    std::deque<QByteArray> m_blocks;
    qsizetype m_bytesInMemory = 0;
    qint64 m_bytes = 0;
    SpillFile m_spill;
};
