#include "files/InputFiles.h"

#include "common/PrintableText.h"
#include "common/SystemError.h"
#include "common/WorkflowError.h"
#include "files/StopAwareWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <string>

#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;
constexpr qint64 kBytesPerMb = 1024 * 1024;

InputRead refused(InputRead::Refusal refusal, int error = 0, qint64 limit = 0)
{
    InputRead read;
    read.refusal = refusal;
    read.error = error;
    read.limit = limit;
    return read;
}

InputRead systemRefusal(int error)
{
    return refused(InputRead::Refusal::System, error != 0 ? error : EIO);
}

// Closes the descriptor however the reading ends, a stop signal's StopRequested too.
class OpenInput {
public:
    explicit OpenInput(int fd)
        : m_fd(fd)
    {
    }
    ~OpenInput() { ::close(m_fd); }
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

#ifndef Q_OS_WIN

// What the kind and size of the file say before a byte of it is read.
std::optional<InputRead> refusalByStatus(const struct stat& status, qint64 limit)
{
    if (S_ISDIR(status.st_mode))
        return systemRefusal(EISDIR);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return refused(InputRead::Refusal::Device);
    if (S_ISREG(status.st_mode) && status.st_size > limit)
        return refused(InputRead::Refusal::TooLarge, 0, limit);
    return std::nullopt;
}

// To its end, one byte past the limit at most. A pipe is opened without waiting for its writer,
// and a read of it before the writer came ends at once with nothing: then the wait is for its
// first bytes, or for its writer to come and go, and after that an empty read is the end.
InputRead readToEnd(int fd, bool pipe, qint64 limit)
{
    InputRead read;
    bool waitedForWriter = !pipe;
    for (;;) {
        const qint64 room = std::min(kPieceBytes, limit + 1 - read.bytes.size());
        const qsizetype had = read.bytes.size();
        read.bytes.resize(had + room);
        const auto count = ::read(fd, read.bytes.data() + had, size_t(room));
        read.bytes.resize(had + std::max<qsizetype>(count, 0));
        if (count > 0) {
            waitedForWriter = true;
            if (read.bytes.size() > limit)
                return refused(InputRead::Refusal::TooLarge, 0, limit);
        } else if (count == 0 && waitedForWriter) {
            return read;
        } else if (count == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            if (count == 0)
                waitedForWriter = true;
            waitUntilReady(fd, POLLIN);
        } else if (errno != EINTR) {
            return systemRefusal(errno);
        }
    }
}

#endif

} // namespace

std::optional<int> decimalInteger(QStringView text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

bool InputRead::missing() const
{
    return refusal == Refusal::System && error == ENOENT;
}

#ifndef Q_OS_WIN

InputRead readInput(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Looked at before it is opened: opening a device can do things (a serial port's lines).
    if (::stat(name.constData(), &status) != 0)
        return systemRefusal(errno);
    if (std::optional<InputRead> refusal = refusalByStatus(status, limit))
        return *refusal;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemRefusal(errno);
    const OpenInput file(fd);
    // Again for what was opened: the name may have come to lead elsewhere meanwhile.
    if (::fstat(fd, &status) != 0)
        return systemRefusal(errno);
    if (std::optional<InputRead> refusal = refusalByStatus(status, limit))
        return *refusal;
    return readToEnd(fd, S_ISFIFO(status.st_mode), limit);
}

#else

namespace {

// A name Windows takes for a device wherever it stands (CON, NUL, COM1, LPT1, also with a folder
// or an extension before Windows 11), or one in its device space (\\.\COM10): the system's full
// name for it is in that space. Its pipes are read like files.
bool namesDevice(const QString& path)
{
    std::wstring full(MAX_PATH, L'\0');
    const auto name = reinterpret_cast<const wchar_t*>(path.utf16());
    DWORD length = GetFullPathNameW(name, DWORD(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(name, DWORD(full.size()), full.data(), nullptr);
    }
    const QString resolved = QString::fromWCharArray(full.data(), qsizetype(length));
    return resolved.startsWith(u"\\\\.\\") &&
           !resolved.startsWith(u"\\\\.\\pipe\\", Qt::CaseInsensitive);
}

// To its end, one byte past the limit at most; a pipe's read waits for its writer.
InputRead readToEnd(int fd, qint64 limit)
{
    InputRead read;
    for (;;) {
        const qint64 room = std::min(kPieceBytes, limit + 1 - read.bytes.size());
        const qsizetype had = read.bytes.size();
        read.bytes.resize(had + room);
        const int count = ::_read(fd, read.bytes.data() + had, unsigned(room));
        read.bytes.resize(had + std::max(count, 0));
        if (count < 0)
            return systemRefusal(errno);
        if (count == 0)
            return read;
        if (read.bytes.size() > limit)
            return refused(InputRead::Refusal::TooLarge, 0, limit);
    }
}

} // namespace

// Opened by the C library, which keeps the system's reason as an error number (ENOENT for a file
// that is not there); by the name's own characters, which the 8-bit code page cannot all spell.
InputRead readInput(const QString& path, qint64 limit)
{
    if (QFileInfo(path).isDir())
        return systemRefusal(EISDIR);
    if (namesDevice(path))
        return refused(InputRead::Refusal::Device);
    const int fd = ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                            _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return systemRefusal(errno);
    const OpenInput file(fd);
    struct _stat64 status {};
    if (::_fstat64(fd, &status) != 0)
        return systemRefusal(errno);
    if ((status.st_mode & _S_IFMT) == _S_IFCHR)
        return refused(InputRead::Refusal::Device);
    if ((status.st_mode & _S_IFMT) == _S_IFREG && status.st_size > limit)
        return refused(InputRead::Refusal::TooLarge, 0, limit);
    return readToEnd(fd, limit);
}

#endif

QString inputRefusalReason(const InputRead& read)
{
    switch (read.refusal) {
    case InputRead::Refusal::None:
        break;
    case InputRead::Refusal::System:
        return systemErrorText(read.error);
    case InputRead::Refusal::Device:
        return QCoreApplication::translate("InputFiles", "是设备，不是文件");
    case InputRead::Refusal::TooLarge:
        return QCoreApplication::translate("InputFiles", "大于 %1 MB")
            .arg(read.limit / kBytesPerMb);
    }
    return QString();
}

namespace {

// A file failure whatever the reason: a device or a file too large is no more the operator's bad
// value than a missing file is.
[[noreturn]] void throwRefusal(const QString& path, const InputRead& read)
{
    throw WorkflowError(FailureKind::File,
                        printable(QDir::toNativeSeparators(path)) + u": " +
                            QCoreApplication::translate("WorkflowError", "%1：%2")
                                .arg(QCoreApplication::translate("WorkflowError", "无法读取"),
                                     inputRefusalReason(read)));
}

} // namespace

QByteArray readInputOrThrow(const QString& path, qint64 limit)
{
    InputRead read = readInput(path, limit);
    if (!read.ok())
        throwRefusal(path, read);
    return std::move(read.bytes);
}

void throwInputTooLarge(const QString& path, qint64 limit)
{
    InputRead read;
    read.refusal = InputRead::Refusal::TooLarge;
    read.limit = limit;
    throwRefusal(path, read);
}
