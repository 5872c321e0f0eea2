/*
 * Passes bytes from callers to a writing thread through a queue guarded by one mutex; the
 * destructor sets the closing flag and joins once the queue is drained.
 */
#include "cli/StreamWriter.h"

StreamWriter::StreamWriter(std::FILE* stream)
    : m_stream(stream)
    , m_thread([this] { run(); })
{
}

StreamWriter::~StreamWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_one();
    m_thread.join();
}

void StreamWriter::write(QByteArray bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(bytes));
    }
    m_ready.notify_one();
}

void StreamWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_ready.wait(lock, [this] { return m_closing || !m_queue.empty(); });
        // Tests the queue, not the flag, so closing still writes what is left.
        if (m_queue.empty())
            return;
        const QByteArray bytes = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked while writing, so a blocked stream does not hold up write().
        lock.unlock();
        // A stream whose reader has gone keeps its error mark.
        if (!std::ferror(m_stream)) {
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_stream);
            std::fflush(m_stream);
        }
        lock.lock();
    }
}
