#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

// A stream written from a thread of its own: a reader that stops reading (a pager left waiting,
// a terminal stopped with Ctrl+S) holds up the printing, never the work. A reader that has gone
// is written to no more. Whatever is queued is written before the writer goes.
class StreamWriter {
public:
    explicit StreamWriter(std::FILE* stream);
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void write(QByteArray bytes);

private:
    void run();

    std::FILE* m_stream;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QByteArray> m_queue;
    bool m_closing = false;
    std::thread m_thread;
};
