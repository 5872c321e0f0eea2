/*
 * Turns a descriptor into callbacks: each wake of the notifier reads one chunk, joins it to the
 * unfinished rest of the one before and hands on the complete lines. End of file and lasting read
 * errors both count as closing.
 */
#pragma once

// Commands arrive one a line on a descriptor (the program's standard input); its closing is the
// signal to end.
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <functional>
#include <unistd.h>

class InputLines : public QObject {
public:
    using LineHandler = std::function<void(QByteArrayView line)>;

    InputLines(int fd, LineHandler onLine, std::function<void()> onClosed)
        : m_fd(fd)
        , m_onLine(std::move(onLine))
        , m_onClosed(std::move(onClosed))
        , m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &InputLines::onReadable);
    }

private:
    void onReadable()
    {
        char buffer[256];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (count <= 0) {
            // At end of file a descriptor stays readable, so a notifier left on would fire again
            // and again.
            m_notifier.setEnabled(false);
            // A last command without its line end still counts.
            if (!m_partial.isEmpty())
                m_onLine(m_partial.trimmed());
            m_onClosed();
            return;
        }
        m_partial.append(buffer, count);
        for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
            // Reads of "ou" and then "t\r\nin\n" give "out" and "in". The line is a copy, so the
            // handler's view outlives the removal below.
            const QByteArray line = m_partial.left(end).trimmed();
            m_partial.remove(0, end + 1);
            m_onLine(line);
        }
    }

    int m_fd;
    LineHandler m_onLine;
    std::function<void()> m_onClosed;
    QSocketNotifier m_notifier;
    QByteArray m_partial;
};
