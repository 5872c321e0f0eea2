#include "common/StopSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <poll.h>
#endif

namespace {

constexpr int kGenerousMs = 10000;

#ifdef Q_OS_WIN
constexpr int kCtrlC = CTRL_C_EVENT;

// Ctrl+C and Ctrl+Break go to every program on the console: this test has one of its own.
void raiseStop(int consoleEvent)
{
    GenerateConsoleCtrlEvent(DWORD(consoleEvent), 0);
}

// What the system does at a logoff or shutdown, to the window that hears of it for the program.
void endSession()
{
    const HWND watch = FindWindowW(L"QuilmarSessionEndWatch", nullptr);
    QVERIFY(watch);
    PostMessageW(watch, WM_ENDSESSION, TRUE, 0);
}

// Wine without an X server makes no window at all; Windows always does.
bool windowsCanBeMade()
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (window)
        DestroyWindow(window);
    return window != nullptr;
}

bool pendingReady(int timeoutMs)
{
    return WaitForSingleObject(StopSignals::pendingEvent(), DWORD(timeoutMs)) == WAIT_OBJECT_0;
}
#else
constexpr int kCtrlC = SIGINT;

void raiseStop(int signal)
{
    std::raise(signal);
}

bool pendingReady(int timeoutMs)
{
    pollfd pending{StopSignals::pendingDescriptor(), POLLIN, 0};
    return ::poll(&pending, 1, timeoutMs) == 1;
}
#endif

} // namespace

class TestStopSignals : public QObject {
    Q_OBJECT

private slots:
#ifdef Q_OS_WIN
    void initTestCase()
    {
        FreeConsole();
        QVERIFY(AllocConsole());
        SetConsoleCtrlHandler(nullptr, FALSE); // Ctrl+C not ignored, whatever the parent asked
    }
#endif

    void stopReachesTheEventLoop_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("signal");
#ifdef Q_OS_WIN
        // Ctrl+Break, a closed console, a logoff: none can be raised by the program itself (Wine
        // raises no Ctrl+Break either).
        QTest::newRow("Ctrl+C") << kCtrlC << SIGINT;
#else
        QTest::newRow("Ctrl+C") << SIGINT << SIGINT;
        QTest::newRow("a kill") << SIGTERM << SIGTERM;
        QTest::newRow("the terminal gone") << SIGHUP << SIGHUP;
#endif
    }

    void stopReachesTheEventLoop()
    {
        QFETCH(int, stop);
        QFETCH(int, signal);
        StopSignals stops;
        QSignalSpy requested(&stops, &StopSignals::stopRequested);
        raiseStop(stop);
        QVERIFY(requested.wait(kGenerousMs));
        QCOMPARE(requested.first().first().toInt(), signal);
        QCOMPARE(stops.caught(), signal);
        QCOMPARE(StopSignals::lastCaught(), signal);
    }

    // A wait that no event loop serves sees the stop too, until the loop takes it; the first stop
    // stays the one caught.
    void waitWithoutEventLoopSeesTheStop()
    {
        StopSignals stops;
        QSignalSpy requested(&stops, &StopSignals::stopRequested);
        QVERIFY(!pendingReady(0));
        raiseStop(kCtrlC);
        QVERIFY(pendingReady(kGenerousMs));
        QCOMPARE(stops.caught(), SIGINT);
        QVERIFY(!pendingReady(0));
        QCOMPARE(requested.size(), 1);
    }

#ifdef Q_OS_WIN
    // A logoff or shutdown reaches a program that has windows only through them.
    void sessionEndStops()
    {
        if (!windowsCanBeMade())
            QSKIP("No window can be made here: Wine without a display");
        StopSignals stops;
        QSignalSpy requested(&stops, &StopSignals::stopRequested);
        endSession();
        QVERIFY(requested.wait(kGenerousMs));
        QCOMPARE(requested.first().first().toInt(), SIGTERM);
    }
#endif
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stop_signals.moc"
