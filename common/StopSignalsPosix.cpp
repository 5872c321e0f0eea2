#include "common/StopSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};

// A handler can do next to nothing: it writes the signal's number into a pipe that the event loop
// watches. The pipe, and the first signal for a handler that ends the program on its second, are
// the things the handler and the program share, so they have to be here.
int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_firstSignal = 0;
// Written by the handler alone, read by a wait that no event loop serves.
volatile std::sig_atomic_t g_lastSignal = 0;

extern "C" void onStopSignal(int signal)
{
    g_lastSignal = signal;
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &number, 1);
    errno = saved;
}

// The same signal a second time: whatever the first is waiting for, the program ends now.
extern "C" void onStopSignalEndingAtOnce(int signal)
{
    if (g_firstSignal == signal)
        std::_Exit(128 + signal);
    if (g_firstSignal == 0)
        g_firstSignal = signal;
    onStopSignal(signal);
}

} // namespace

StopSignals::StopSignals(Again again, QObject* parent)
    : QObject(parent)
{
    std::signal(SIGPIPE, SIG_IGN);
    // Without its pipe a signal could not be handed over: it keeps its usual effect instead.
    if (::pipe(g_signalPipe) != 0)
        return;
    for (const int end : g_signalPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StopSignals::take);
    m_notifier = notifier;
    g_firstSignal = 0;
    setAgain(again);
}

void StopSignals::setAgain(Again again)
{
    if (!m_notifier)
        return;
    struct sigaction action {};
    action.sa_handler = again == Again::EndsAtOnce ? onStopSignalEndingAtOnce : onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (const int signal : kStopSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    for (int& end : g_signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

int StopSignals::pendingDescriptor()
{
    return g_signalPipe[0];
}

int StopSignals::lastCaught()
{
    return g_lastSignal;
}

void StopSignals::take()
{
    if (!m_notifier)
        return;
    char number = 0;
    while (::read(g_signalPipe[0], &number, 1) == 1) {
        if (m_caught == 0)
            m_caught = number;
        emit stopRequested(number);
    }
}
