#include "files/LockedFile.h"

#include "files/WriteAll.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#ifndef S_ISREG
#define S_ISREG(mode) (((mode)&_S_IFMT) == _S_IFREG)
#endif
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
const wchar_t* nativeName(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

// By the name's own characters: the 8-bit code page cannot spell every name. A folder is refused
// as having no access there: it is called what it is.
int openNamed(const QString& path, int flags)
{
    const int fd = ::_wopen(nativeName(path), flags | O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EACCES && QFileInfo(path).isDir())
        errno = EISDIR;
    return fd;
}

int removeNamed(const QString& path)
{
    return ::_wunlink(nativeName(path));
}

qint64 sizeOf(int fd)
{
    return ::_filelengthi64(fd);
}

bool stillNamed(int, const QString&)
{
    return true; // an open file cannot be removed or replaced there
}

void syncFolderOf(const QString&) {}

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
int openNamed(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
}

int removeNamed(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData());
}

qint64 sizeOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_size : -1;
}

bool stillNamed(int fd, const QString& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A new file's name reaches the disk with its folder's entry: without it a power cut may take
// the file, and every row in it, away.
void syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

int lockExclusively(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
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

// Opens the file, or makes it; another program making it meanwhile has made it for both.
int openOrCreate(const QString& path, int& fd, LockedFile::Opened& how)
{
    int flags = O_RDWR | O_APPEND;
#ifdef O_BINARY
    flags |= O_BINARY; // CR LF are the report's own, not the platform's
#endif
#ifdef O_NONBLOCK
    flags |= O_NONBLOCK; // a pipe's open must not wait for a reader; it is refused below
#endif
    for (int attempt = 0; attempt < 3; ++attempt) {
        how = LockedFile::Opened::Existing;
        fd = openNamed(path, flags);
        if (fd < 0 && errno == ENOENT) {
            how = LockedFile::Opened::Created;
            fd = openNamed(path, flags | O_CREAT | O_EXCL);
        }
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    if (fd < 0)
        return errno;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return LockedFile::kNotAFile;
    }
#ifdef O_NONBLOCK
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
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
    // A program that made the file and gave up on it removes it; one that opened it just before
    // gets the lock on a file no name leads to any more, and opens again what the name names.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = -1;
        Opened how = Opened::Existing;
        if (const int error = openOrCreate(path, fd, how))
            return error;
        if (const int error = lockExclusively(fd)) {
            ::close(fd);
            return error;
        }
        if (!stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        if (how == Opened::Created)
            syncFolderOf(path);
        m_fd = fd;
        m_path = path;
        if (opened)
            *opened = how;
        return 0;
    }
    return EAGAIN;
}

void LockedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 LockedFile::size() const
{
    return m_fd >= 0 ? sizeOf(m_fd) : -1;
}

int LockedFile::read(const std::function<void(QByteArrayView piece)>& take) const
{
    if (m_fd < 0)
        return EBADF;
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
        take(QByteArrayView(buffer, count));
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
    if (error && (before < 0 || truncateTo(m_fd, before) != 0 || syncFile(m_fd) != 0))
        close();
    return error;
}

bool LockedFile::stillInPlace() const
{
    return m_fd >= 0 && stillNamed(m_fd, m_path);
}

int LockedFile::remove()
{
    if (m_fd < 0)
        return EBADF;
#ifdef Q_OS_WIN
    close(); // an open file cannot be removed there
#endif
    const int result = removeNamed(m_path);
    const int error = result == 0 ? 0 : errno;
    close();
    return error;
}
