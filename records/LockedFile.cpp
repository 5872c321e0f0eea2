/*
 * Holds one file open under an exclusive lock, to be read whole, appended to or removed. open()
 * obtains the descriptor and the lock, and the other methods work on that descriptor until
 * close(), remove() or a failed rollback in append() gives it up. Opening, reading, appending and
 * removing return 0 or an errno value, and EBADF stands for no open file. The helpers at the top
 * give Windows and POSIX calls that same convention.
 */
#include "records/LockedFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#ifndef S_ISDIR
#define S_ISDIR(mode) (((mode)&_S_IFMT) == _S_IFDIR)
#endif
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
int lockExclusively(int fd)
{
    OVERLAPPED everything{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &everything))
        return 0;
    return GetLastError() == ERROR_LOCK_VIOLATION ? EAGAIN : EIO;
}

int syncFile(int fd)
{
    return _commit(fd) == 0 ? 0 : errno;
}

int truncateTo(int fd, qint64 size)
{
    return _chsize_s(fd, size) == 0 ? 0 : errno;
}
#else
int lockExclusively(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // A lock held elsewhere comes back as EAGAIN, as in the Windows branch, so callers test one
    // value.
    return result == 0 ? 0 : (errno == EWOULDBLOCK ? EAGAIN : errno);
}

int syncFile(int fd)
{
    int result = 0;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int truncateTo(int fd, qint64 size)
{
    return ::ftruncate(fd, size) == 0 ? 0 : errno;
}
#endif

// Writes all of it, or says why not.
int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const auto count =
            ::write(fd, bytes.data() + written, static_cast<unsigned>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would repeat forever, so a count of 0 ends the loop as a full
        // disk.
        if (count <= 0)
            return count < 0 ? errno : ENOSPC;
        written += count;
    }
    return 0;
}

} // namespace

LockedFile::~LockedFile()
{
    close();
}

int LockedFile::open(const QString& path, Opened* opened)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    int flags = O_RDWR | O_APPEND;
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
    int fd = ::open(name.constData(), flags);
    Opened how = Opened::Existing;
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes this fail with EEXIST if another process creates the file after the first
        // attempt, so Created is reported only for a file made here.
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
        how = Opened::Created;
    }
    if (fd < 0)
        return errno;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    if (const int error = lockExclusively(fd)) {
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_path = path;
    if (opened)
        *opened = how;
    return 0;
}

void LockedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 LockedFile::size() const
{
    struct stat status {};
    return m_fd >= 0 && ::fstat(m_fd, &status) == 0 ? status.st_size : -1;
}

int LockedFile::readAll(QByteArray& content) const
{
    content.clear();
    if (m_fd < 0)
        return EBADF;
    const qint64 expected = size();
    // The size is only a reservation hint, with -1 taken as 0; the loop below reads until the end
    // of the file.
    content.reserve(expected > 0 ? expected : 0);
    // Appends go to the end whatever the offset, so reading may move it.
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        return errno;
    char buffer[65536];
    for (;;) {
        const auto count = ::read(m_fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return 0;
        content.append(buffer, count);
    }
}

int LockedFile::append(QByteArrayView bytes)
{
    if (m_fd < 0)
        return EBADF;
    const qint64 before = size();
    int error = writeAll(m_fd, bytes);
    if (!error)
        error = syncFile(m_fd);
    // A failed append is rolled back: if 40 of 60 bytes reach a 100-byte file, it is cut back to
    // 100. When the old size is unknown or the cut cannot be made and synced, the file is closed,
    // so no later append can follow a torn record.
    if (error && (before < 0 || truncateTo(m_fd, before) != 0 || syncFile(m_fd) != 0))
        close();
    return error;
}

int LockedFile::remove()
{
    if (m_fd < 0)
        return EBADF;
    const int result = ::unlink(QFile::encodeName(m_path).constData());
    // Saved before close(), which may change errno.
    const int error = result == 0 ? 0 : errno;
    close();
    return error;
}
