#include "common/StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
constexpr std::array kStopSignals{SIGINT, SIGTERM};
#else
constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};
#endif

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
#ifndef Q_OS_WIN
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &number, 1);
    errno = saved;
#else
    (void)signal;
#endif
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
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN);
    // Without its pipe a signal could not be handed over: it keeps its usual effect instead.
    if (::pipe(g_signalPipe) != 0)
        return;
    for (const int end : g_signalPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::take);
    g_firstSignal = 0;
    setAgain(again);
#endif
}

void StopSignals::setAgain(Again again)
{
#ifndef Q_OS_WIN
    if (!m_notifier)
        return;
    struct sigaction action {};
    action.sa_handler = again == Again::EndsAtOnce ? onStopSignalEndingAtOnce : onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
#else
    Q_UNUSED(again);
#endif
}

StopSignals::~StopSignals()
{
#ifndef Q_OS_WIN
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
#endif
}

int StopSignals::pendingDescriptor()
{
    return g_signalPipe[0];
}

int StopSignals::lastCaught()
{
    return g_lastSignal;
}

int StopSignals::caught()
{
    take();
    return m_caught;
}

void StopSignals::take()
{
#ifndef Q_OS_WIN
    if (!m_notifier)
        return;
    char number = 0;
    while (::read(g_signalPipe[0], &number, 1) == 1) {
        if (m_caught == 0)
            m_caught = number;
        emit stopRequested(number);
    }
#endif
}

StopRequested::StopRequested(int signal)
    : AppError(QCoreApplication::translate("StopSignals", "已中断."))
    , m_signal(signal)
{
}
