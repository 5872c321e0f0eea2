#include "cli/InputLine.h"

#include "common/StopSignals.h"

#ifdef Q_OS_WIN
#include <atomic>
#include <memory>
#include <thread>

#include <windows.h>
#else
#include <QEventLoop>
#include <QSocketNotifier>

#include <unistd.h>
#endif

#ifdef Q_OS_WIN

namespace {

// What the reading thread leaves behind, kept as long as either side needs it.
struct LineRead {
    LineRead()
        : done(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~LineRead() { CloseHandle(done); }
    LineRead(const LineRead&) = delete;
    LineRead& operator=(const LineRead&) = delete;

    HANDLE done;
    std::atomic<bool> ended = false;
};

// One byte at a time, by the system's calls alone: the C library's lock on standard input, held
// by a thread still reading, would hold up the program's end. A console read that Ctrl+C broke
// off is no end of the input: the stop it brings ends the wait.
bool readLine()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        char byte = 0;
        DWORD count = 0;
        SetLastError(ERROR_SUCCESS);
        ReadFile(input, &byte, 1, &count, nullptr);
        if (count == 1 && byte == '\n')
            return true;
        if (count == 0 && GetLastError() != ERROR_OPERATION_ABORTED)
            return false;
    }
}

} // namespace

// No read of the console can be woken by a stop: the line is read on a thread of its own, which
// the program's end takes with it when the stop comes first.
bool waitForInputLine(StopSignals& stopSignals)
{
    if (stopSignals.caught())
        return false;
    auto state = std::make_shared<LineRead>();
    std::thread([state] {
        state->ended = !readLine();
        SetEvent(state->done);
    }).detach();
    const HANDLE waits[] = {state->done, StopSignals::pendingEvent()};
    WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, INFINITE);
    return state->ended;
}

#else

bool waitForInputLine(StopSignals& stopSignals)
{
    QEventLoop loop;
    bool ended = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&loop, &ended] {
        char byte = 0;
        // One byte at a time, so that nothing past the line is taken from a later reader.
        ssize_t count = 0;
        while ((count = ::read(STDIN_FILENO, &byte, 1)) == 1 && byte != '\n') {
        }
        ended = count != 1;
        loop.quit();
    });
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    if (!stopSignals.caught())
        loop.exec();
    return ended;
}

#endif
