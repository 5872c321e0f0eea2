#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

// A real full disk: a 64 KiB tmpfs mounted on `folder`, filled to the last byte by `fill()` once
// the test has put its files there. Unmounted when the guard goes, also when the test fails.
// Needs Linux and root; `unavailable()` says why when it could not be mounted.
class FullDisk {
public:
    explicit FullDisk(const QString& folder)
        : m_folder(folder)
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0) {
            m_unavailable = QStringLiteral("mounting a tmpfs needs root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=64k") !=
            0) {
            m_unavailable =
                u"cannot mount a tmpfs: " + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
#else
        m_unavailable = QStringLiteral("a tmpfs needs Linux");
#endif
    }

    ~FullDisk()
    {
#ifdef Q_OS_LINUX
        // Detached, so a file a failed test left open cannot keep it mounted.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
#endif
    }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const QString& unavailable() const
    {
        return m_unavailable;
    }
    QString fillerPath() const
    {
        return QDir(m_folder).filePath(QStringLiteral("filler"));
    }

    // Writes the filler until the disk refuses a single byte; false when it never did.
    bool fill()
    {
#ifdef Q_OS_LINUX
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const char page[4096] = {};
        while (::write(fd, page, sizeof page) > 0) {
        }
        while (::write(fd, page, 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
#else
        return false;
#endif
    }

    // Frees `bytes` of the filler, or all of it.
    void makeRoom(qint64 bytes = -1)
    {
        QFile filler(fillerPath());
        if (bytes < 0)
            filler.remove();
        else
            filler.resize(qMax<qint64>(0, filler.size() - bytes));
    }

private:
    QString m_folder;
    QString m_unavailable;
    bool m_mounted = false;
};
