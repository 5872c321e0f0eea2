#include "files/StopAwareWait.h"

#include "common/StopSignals.h"

#include <QThread>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <poll.h>
#endif

namespace {

constexpr int kMomentMs = 100;

#ifndef Q_OS_WIN

// Polls `fd` (none: -1) with the stop signals' descriptor for at most `timeoutMs` (-1: without
// end); StopRequested when a stop signal is there.
void pollOrStop(int fd, short events, int timeoutMs)
{
    pollfd watched[2] = {{fd, events, 0}, {StopSignals::pendingDescriptor(), POLLIN, 0}};
    int ready = 0;
    do
        ready = ::poll(watched, 2, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (watched[1].revents & POLLIN)
        throw StopRequested(StopSignals::lastCaught());
}

#endif

} // namespace

void waitUntilReady(int fd, short events)
{
#ifdef Q_OS_WIN
    (void)fd;
    (void)events;
#else
    // Any other failure of the poll is the descriptor's own: the call that follows reports it.
    pollOrStop(fd, events, -1);
#endif
}

void waitAMoment()
{
#ifdef Q_OS_WIN
    const HANDLE stop = StopSignals::pendingEvent();
    if (!stop)
        QThread::msleep(kMomentMs);
    else if (WaitForSingleObject(stop, kMomentMs) == WAIT_OBJECT_0)
        throw StopRequested(StopSignals::lastCaught());
#else
    pollOrStop(-1, 0, kMomentMs);
#endif
}
