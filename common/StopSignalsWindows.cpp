#include "common/StopSignals.h"

#include "common/SessionEndWatch.h"

#include <QWinEventNotifier>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <windows.h>

namespace {

// POSIX's numbers, so that the exit code (128 + N) says what it says on Linux: 130 for Ctrl+C.
// Windows' C library has no SIGHUP.
constexpr int kHangUp = 1;
constexpr int kInterrupt = SIGINT;
constexpr int kTerminate = SIGTERM;

int signalOf(DWORD consoleEvent)
{
    switch (consoleEvent) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return kInterrupt;
    case CTRL_CLOSE_EVENT:
        return kHangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return kTerminate;
    default:
        return 0;
    }
}

// The console's handler runs on a thread the system starts for each event, and takes no context:
// what it hands over waits here for the event loop, behind the event that wakes the loop. The
// event is made once and never closed, so that a handler still running as its StopSignals goes
// cannot set another object that took its handle's place.
std::mutex g_mutex;
std::vector<int> g_pending; // by g_mutex
bool g_held = false;        // by g_mutex: a StopSignals holds the handler
std::atomic<int> g_firstSignal = 0;
std::atomic<int> g_lastSignal = 0;
std::atomic<bool> g_endsAtOnce = false;

HANDLE pendingEventHandle()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

void handOver(int signal)
{
    g_lastSignal = signal;
    const std::lock_guard lock(g_mutex);
    if (!g_held)
        return;
    g_pending.push_back(signal);
    SetEvent(pendingEventHandle());
}

void stop(int signal)
{
    // The same signal a second time: whatever the first is waiting for, the program ends now.
    if (g_endsAtOnce) {
        int first = 0;
        if (!g_firstSignal.compare_exchange_strong(first, signal) && first == signal)
            std::_Exit(128 + signal);
    }
    handOver(signal);
    // After all but Ctrl+C and Ctrl+Break the system ends the program as soon as the handler
    // returns: the handler waits instead, while the program stops as for any signal and ends by
    // itself, or until the system's patience (a few seconds) runs out.
    if (signal != kInterrupt)
        Sleep(INFINITE);
}

BOOL WINAPI onConsoleEvent(DWORD consoleEvent)
{
    const int signal = signalOf(consoleEvent);
    if (signal == 0)
        return FALSE;
    stop(signal);
    return TRUE;
}

void onSessionEnd()
{
    stop(kTerminate);
}

} // namespace

StopSignals::StopSignals(Again again, QObject* parent)
    : QObject(parent)
{
    const HANDLE event = pendingEventHandle();
    // Without its event a stop could not be handed over: it keeps its usual effect instead.
    if (!event)
        return;
    {
        const std::lock_guard lock(g_mutex);
        g_pending.clear();
        ResetEvent(event);
        g_held = true;
    }
    auto* notifier = new QWinEventNotifier(event, this);
    connect(notifier, &QWinEventNotifier::activated, this, &StopSignals::take);
    m_notifier = notifier;
    g_firstSignal = 0;
    setAgain(again);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    new SessionEndWatch(onSessionEnd, this);
}

void StopSignals::setAgain(Again again)
{
    if (m_notifier)
        g_endsAtOnce = again == Again::EndsAtOnce;
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    delete m_notifier;
    const std::lock_guard lock(g_mutex);
    g_held = false;
    g_pending.clear();
    ResetEvent(pendingEventHandle());
}

Qt::HANDLE StopSignals::pendingEvent()
{
    const std::lock_guard lock(g_mutex);
    return g_held ? pendingEventHandle() : nullptr;
}

int StopSignals::lastCaught()
{
    return g_lastSignal;
}

void StopSignals::take()
{
    if (!m_notifier)
        return;
    std::vector<int> stops;
    {
        const std::lock_guard lock(g_mutex);
        stops.swap(g_pending);
        ResetEvent(pendingEventHandle());
    }
    for (const int signal : stops) {
        if (m_caught == 0)
            m_caught = signal;
        emit stopRequested(signal);
    }
}
