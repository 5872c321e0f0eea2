#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>
#include <functional>

// Bytes moved out of memory into a temporary file in `directory`, kept for as long as this object
// lives and removed with it. Where the system allows, the file has no name at all, so not even a
// crash leaves it behind.
class SpillFile {
public:
    explicit SpillFile(const QString& directory);

    // Adds the bytes at the end. False, with the file as it was, when they could not all be
    // written.
    [[nodiscard]] bool append(QByteArrayView bytes);

    // Hands everything appended so far to `sink`, in order, a chunk at a time. False when the file
    // cannot be read back whole or `sink` refuses a chunk.
    [[nodiscard]] bool forEachChunk(const std::function<bool(QByteArrayView)>& sink) const;

private:
    // A temporary file opened without a write buffer, so a failing write is seen at once and
    // leaves no bytes behind to be written later.
    class File : public QTemporaryFile {
    public:
        using QTemporaryFile::QTemporaryFile;
        bool openUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    };

    // Reading back moves its position; every append sets it again.
    mutable File m_file;
    qint64 m_size = 0; // the bytes taken; a failed write may leave more in the file
};
