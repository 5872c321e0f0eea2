#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

// What stands at a path besides a file, as tests make it: a named pipe and its far end, in a thread
// of its own, as a shell's `cat pipe > out` or `printf … > pipe` would be; a socket. A test that
// fails before the program opens its end of a pipe lets go of the thread all the same: the end it
// waits for is opened, and closed, in its place.

inline bool makePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A socket bound at `path`: something that is neither a file nor a stream one may open. Its
// descriptor, or -1.
inline int boundSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What kind of thing is at `path` (S_IFREG, S_IFIFO, S_IFCHR, ...), its links not followed; 0
// for nothing.
inline mode_t kindAt(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Opens the other end for a moment: a thread still waiting in its open() goes on, and sees the end
// at once. One that is past it notices nothing.
inline void letGo(const QByteArray& path, int access)
{
    const int fd = ::open(path.constData(), access | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

// Reads the pipe to its end.
class PipeReader {
public:
    explicit PipeReader(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_thread([this] { run(); })
    {
    }
    ~PipeReader() { finish(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Everything the writer sent, once it has closed its end.
    QByteArray bytes()
    {
        finish();
        return m_bytes;
    }

private:
    void run()
    {
        const int fd = ::open(m_path.constData(), O_RDONLY);
        char buffer[4096];
        for (ssize_t count = 0; fd >= 0 && (count = ::read(fd, buffer, sizeof buffer)) > 0;)
            m_bytes.append(buffer, count);
        if (fd >= 0)
            ::close(fd);
    }

    void finish()
    {
        if (!m_thread.joinable())
            return;
        letGo(m_path, O_WRONLY);
        m_thread.join();
    }

    QByteArray m_path;
    QByteArray m_bytes;
    std::thread m_thread;
};

// Writes the bytes into the pipe, or, endless, writes until the reader goes.
class PipeWriter {
public:
    PipeWriter(const QString& path, QByteArray bytes, bool endless = false)
        : m_path(QFile::encodeName(path))
        , m_bytes(std::move(bytes))
        , m_endless(endless)
    {
        // A reader that went away is a failed write here, not the end of the test.
        std::signal(SIGPIPE, SIG_IGN);
        m_thread = std::thread([this] { run(); });
    }
    ~PipeWriter()
    {
        letGo(m_path, O_RDONLY);
        m_thread.join();
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    void run()
    {
        const int fd = ::open(m_path.constData(), O_WRONLY);
        if (fd < 0)
            return;
        do
            if (!writeAll(fd))
                break;
        while (m_endless);
        ::close(fd);
    }

    bool writeAll(int fd) const
    {
        for (qsizetype done = 0; done < m_bytes.size();) {
            const ssize_t count = ::write(fd, m_bytes.constData() + done, m_bytes.size() - done);
            if (count <= 0)
                return false;
            done += count;
        }
        return true;
    }

    QByteArray m_path;
    QByteArray m_bytes;
    bool m_endless;
    std::thread m_thread;
};
