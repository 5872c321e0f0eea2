#include "files/OutputTarget.h"

#include "common/SystemError.h"
#include "files/SameFile.h"
#include "files/StopAwareWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kMostLinks = 40;

#ifndef Q_OS_WIN

// Where the system lists this program's open descriptors: /dev/fd, which on Linux leads to
// /proc/<this program>/fd.
bool isOwnDescriptorFolder(const QString& folder)
{
    static const QString own = u"/proc/" + QString::number(::getpid()) + u"/fd";
    return folder == own || folder == u"/dev/fd";
}

// The descriptor of this program that a path names (/dev/fd/3, /dev/stdout, /proc/self/fd/1),
// through any links to it. Opening such a path afresh would give a pipe's or socket's end a new
// offset, or fail; the descriptor itself is what the shell handed over.
std::optional<int> ownDescriptorNamed(const QString& path)
{
    QFileInfo link(path);
    for (int depth = 0; depth < kMostLinks; ++depth) {
        if (isOwnDescriptorFolder(QFileInfo(link.absolutePath()).canonicalFilePath())) {
            bool isNumber = false;
            const int fd = link.fileName().toInt(&isNumber);
            return isNumber && fd >= 0 ? std::optional(fd) : std::nullopt;
        }
        if (!link.isSymLink())
            return std::nullopt;
        link = QFileInfo(link.symLinkTarget());
    }
    return std::nullopt;
}

bool isStream(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

#endif

} // namespace

OutputTarget::OutputTarget(const QString& path, Dash dash)
    : m_path(path)
    , m_standardOutput(dash == Dash::StandardOutput && path == u"-")
{
#ifdef Q_OS_WIN
    if (m_standardOutput) {
        m_kind = Kind::Stream;
        takeDescriptor(::_dup(1));
        return;
    }
    m_canonicalPath = resolvedPathOf(path);
#else
    if (const std::optional<int> descriptor =
            m_standardOutput ? std::optional(STDOUT_FILENO) : ownDescriptorNamed(path))
        takeOver(*descriptor);
    else
        lookAt();
#endif
}

OutputTarget::~OutputTarget()
{
    close();
}

OutputTarget::OutputTarget(OutputTarget&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_kind(other.m_kind)
    , m_standardOutput(other.m_standardOutput)
    , m_error(other.m_error)
    , m_fd(std::exchange(other.m_fd, -1))
    , m_identity(other.m_identity)
    , m_canonicalPath(std::move(other.m_canonicalPath))
{
}

OutputTarget& OutputTarget::operator=(OutputTarget&& other) noexcept
{
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_kind = other.m_kind;
        m_standardOutput = other.m_standardOutput;
        m_error = other.m_error;
        m_fd = std::exchange(other.m_fd, -1);
        m_identity = other.m_identity;
        m_canonicalPath = std::move(other.m_canonicalPath);
    }
    return *this;
}

#ifndef Q_OS_WIN

// A descriptor the program was handed, written through a copy of its own; one open for reading
// alone is refused now, before anything is written.
void OutputTarget::takeOver(int descriptor)
{
    m_kind = Kind::Stream;
    const int access = ::fcntl(descriptor, F_GETFL);
    if (access < 0 || (access & O_ACCMODE) == O_RDONLY) {
        m_error = access < 0 ? errno : EBADF;
        return;
    }
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        m_error = errno;
    else
        takeDescriptor(fd);
}

// A pipe or a device is opened now; a file, or none yet, is only known by its name until the
// writer makes it.
void OutputTarget::lookAt()
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0) {
        if (isStream(status.st_mode)) {
            m_kind = Kind::Stream;
            openStream(status.st_mode);
            return;
        }
        if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
            m_error = kNeitherFileNorStream;
            return;
        }
    }
    m_canonicalPath = resolvedPathOf(m_path);
    takeIdentity();
}

// Without O_NONBLOCK a pipe's open waits for its reader beyond the reach of a stop signal, and a
// terminal's for its carrier. ENXIO is a pipe that nobody reads yet.
void OutputTarget::openStream(int mode)
{
    const QByteArray name = QFile::encodeName(m_path);
    for (;;) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            takeDescriptor(fd);
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != ENXIO || !S_ISFIFO(mode)) {
            m_error = errno;
            return;
        }
        waitAMoment();
    }
}

void OutputTarget::takeDescriptor(int fd)
{
    m_fd = fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        m_error = errno;
        return;
    }
    m_identity = Identity{quint64(status.st_dev), quint64(status.st_ino)};
}

void OutputTarget::takeIdentity()
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0)
        m_identity = Identity{quint64(status.st_dev), quint64(status.st_ino)};
}

#else

void OutputTarget::takeDescriptor(int fd)
{
    m_fd = fd;
    if (fd < 0)
        m_error = errno;
}

#endif

int OutputTarget::close()
{
    if (m_fd < 0)
        return 0;
#ifdef Q_OS_WIN
    const int result = ::_close(std::exchange(m_fd, -1));
#else
    const int result = ::close(std::exchange(m_fd, -1));
#endif
    // After EINTR the descriptor is gone all the same, and what was written is in the stream.
    return result == 0 || errno == EINTR ? 0 : errno;
}

QString finalPathOf(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < kMostLinks && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

bool OutputTarget::sameFileAs(const OutputTarget& other) const
{
    if (m_identity && other.m_identity)
        return m_identity->device == other.m_identity->device &&
               m_identity->inode == other.m_identity->inode;
    return !m_canonicalPath.isEmpty() && m_canonicalPath == other.m_canonicalPath;
}

QString outputErrorText(int error)
{
    if (error == OutputTarget::kNeitherFileNorStream)
        return QCoreApplication::translate("OutputTarget", "不是普通文件，也不是管道或字符设备");
    return systemErrorText(error);
}
