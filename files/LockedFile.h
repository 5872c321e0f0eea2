#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// A file that one program at a time may use, only ever appended to: it is locked exclusively from
// open to close (the lock goes with the program, however it ends), and an append returns once its
// bytes are on the disk or, when they cannot be, leaves the file as it was. Failures are the
// system's error numbers (0: none).
class LockedFile {
public:
    enum class Opened { Existing, Created };
    // What open() returns for a device, a pipe or a folder: no file to keep records in.
    static constexpr int kNotAFile = -1;

    LockedFile() = default;
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens `path` for reading and appending, creating it when missing, and takes the lock. EAGAIN
    // (EWOULDBLOCK) when another program holds it, kNotAFile when the path is no regular file; the
    // file is then not opened.
    int open(const QString& path, Opened* opened = nullptr);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // What the file holds now, from its start, a piece at a time.
    int read(const std::function<void(QByteArrayView piece)>& take) const;
    qint64 size() const;
    // The bytes at the end, forced to the disk. On a failure whatever part got in is cut off
    // again; when even that fails the file is closed, so that no later append follows a torn one.
    int append(QByteArrayView bytes);
    // Removes the file from its folder, lock still held, and closes it.
    int remove();
    // The path still names the file this one has open: nobody removed or replaced it.
    bool stillInPlace() const;

private:
    int m_fd = -1;
    QString m_path;
};
