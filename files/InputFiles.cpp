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

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

#ifndef Q_OS_WIN

// Closes the descriptor however the reading ends, a stop signal's StopRequested too.
class OpenFile {
public:
    explicit OpenFile(int fd)
        : m_fd(fd)
    {
    }
    ~OpenFile() { ::close(m_fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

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
    const OpenFile file(fd);
    // Again for what was opened: the name may have come to lead elsewhere meanwhile.
    if (::fstat(fd, &status) != 0)
        return systemRefusal(errno);
    if (std::optional<InputRead> refusal = refusalByStatus(status, limit))
        return *refusal;
    return readToEnd(fd, S_ISFIFO(status.st_mode), limit);
}

#else

InputRead readInput(const QString& path, qint64 limit)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        return systemRefusal(EISDIR);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return systemRefusal(errno);
    if (file.size() > limit)
        return refused(InputRead::Refusal::TooLarge, 0, limit);
    InputRead read;
    read.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return systemRefusal(EIO);
    if (read.bytes.size() > limit)
        return refused(InputRead::Refusal::TooLarge, 0, limit);
    return read;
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
