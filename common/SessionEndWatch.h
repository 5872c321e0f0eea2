#pragma once

#include <QObject>

#include <atomic>
#include <future>
#include <thread>

// Windows ends a session (a logoff, a shutdown) by asking every top-level window, and a console
// program that has loaded the windowing library (as Qt does) no longer hears of it through its
// console handler. A hidden window on a thread of its own hears it and calls `onEnd` there; the
// system ends the program once that returns, so it may wait as long as the program needs.
class SessionEndWatch : public QObject {
public:
    using Handler = void (*)();

    SessionEndWatch(Handler onEnd, QObject* parent);
    ~SessionEndWatch() override;

    // Called by the window, on the watch's thread.
    void sessionEnds();

private:
    void run(std::promise<void>& made);

    Handler m_onEnd;
    std::atomic<void*> m_window = nullptr;
    std::atomic<bool> m_ending = false;
    std::thread m_thread;
};
