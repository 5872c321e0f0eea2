#include "Air.h"

#include "common/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qsizetype kLongestName = 32;
// Larger than any packet a module sends, so that none arrives cut.
constexpr qsizetype kLargestDatagram = 65536;

bool isNameCharacter(QChar character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
           (character >= u'0' && character <= u'9') || character == u'.' || character == u'_' ||
           character == u'-';
}

// The socket address of a path; none when the path is too long for one.
std::optional<sockaddr_un> addressOf(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::copy(encoded.cbegin(), encoded.cend(), address.sun_path);
    return address;
}

const sockaddr* asSocketAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

} // namespace

bool Air::isName(const QString& name)
{
    return !name.isEmpty() && name.size() <= kLongestName && !name.startsWith(u'.') &&
           std::all_of(name.cbegin(), name.cend(), isNameCharacter);
}

std::unique_ptr<Air> Air::join(const QString& name, QString& error)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        error = QCoreApplication::translate("quilmar-vmodule", "没有用户的运行时文件夹");
        return nullptr;
    }
    const QString folder = runtime + QStringLiteral("/quilmar-air/") + name;
    const QString ownName = QString::number(QCoreApplication::applicationPid());
    const QString path = folder + u'/' + ownName;
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) {
        error = QCoreApplication::translate("quilmar-vmodule", "套接字路径超过 %1 字节：%2")
                    .arg(sizeof(sockaddr_un::sun_path) - 1)
                    .arg(path);
        return nullptr;
    }
    if (!QDir().mkpath(folder)) {
        error = QCoreApplication::translate("quilmar-vmodule", "无法创建文件夹 %1").arg(folder);
        return nullptr;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = systemErrorText(errno);
        return nullptr;
    }
    // A socket file left by an earlier process with this ID is no one's now.
    ::unlink(address->sun_path);
    if (::bind(fd, asSocketAddress(*address), sizeof *address) != 0) {
        error = systemErrorText(errno); // before close can change it
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<Air>(new Air(fd, folder, ownName));
}

Air::Air(int fd, QString folder, QString ownName)
    : m_fd(fd)
    , m_folder(std::move(folder))
    , m_ownName(std::move(ownName))
    , m_reader(fd, QSocketNotifier::Read)
{
    connect(&m_reader, &QSocketNotifier::activated, this, &Air::onReadable);
}

Air::~Air()
{
    ::close(m_fd);
    ::unlink(QFile::encodeName(m_folder + u'/' + m_ownName).constData());
}

void Air::send(const QByteArray& datagram)
{
    // Read afresh each time: modules come and go while this one runs.
    const QStringList peers = QDir(m_folder).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString& peer : peers)
        if (peer != m_ownName)
            sendTo(peer, datagram);
}

void Air::sendTo(const QString& peer, const QByteArray& datagram)
{
    const std::optional<sockaddr_un> address = addressOf(m_folder + u'/' + peer);
    if (!address)
        return;
    const ssize_t sent =
        ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                 asSocketAddress(*address), sizeof *address);
    // A module too busy to take the packet just misses it, as on a crowded air; a file nobody
    // listens on is what a module killed without leaving left behind.
    if (sent < 0 && errno == ECONNREFUSED)
        ::unlink(address->sun_path);
}

void Air::onReadable()
{
    QByteArray buffer(kLargestDatagram, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::recv(m_fd, buffer.data(), size_t(buffer.size()), 0);
        if (size < 0)
            return; // all read
        if (m_listener)
            m_listener(buffer.left(size));
    }
}
