#pragma once

#include "common/AppError.h"

#include <QObject>

// The signals that end a program's work early: Ctrl+C (SIGINT), a logout or kill (SIGTERM), a
// terminal that went away (SIGHUP). Each is caught and handed to the event loop, where a command
// stops, or a window closes, in its own way. A closed standard output (SIGPIPE) is ignored: writing
// to it fails instead of ending the program. One at a time: it holds the process's handlers while
// it lives.
//
// Windows has no such signals; its console's events stand for them: Ctrl+C and Ctrl+Break for
// SIGINT, the console window closed for SIGHUP, a logoff or shutdown for SIGTERM.
class StopSignals : public QObject {
    Q_OBJECT
public:
    // What the same signal coming again does: nothing more, or end the program at once (exit
    // 128 + the signal), as a command-line tool whose graceful stop waits on something stuck.
    enum class Again { Waits, EndsAtOnce };

    explicit StopSignals(Again again = Again::Waits, QObject* parent = nullptr);
    // For a command whose second stop ends it at once by itself, keeping what it found.
    void setAgain(Again again);
    ~StopSignals() override;

    // The first signal caught, whether the event loop has seen it yet or not; 0 while none has
    // come.
    int caught();

#ifdef Q_OS_WIN
    // For a wait on the system in the program's one thread, while no event loop runs: a Win32
    // event that is set while a stop has come that the event loop has not taken yet (none while
    // no StopSignals holds the handler). A wait that watches it too ends when the stop comes, or
    // at once when it came before.
    static Qt::HANDLE pendingEvent();
#else
    // The same for poll(): a descriptor that is readable while a stop signal has come that the
    // event loop has not taken yet (-1 while no StopSignals holds the handlers).
    static int pendingDescriptor();
#endif
    // The last signal caught.
    static int lastCaught();

signals:
    void stopRequested(int signal);

private:
    void take();

    int m_caught = 0;
    QObject* m_notifier = nullptr; // watches what the handlers hand over; none without handlers
};

// A wait ended by a stop signal: the work stops where it stands, and the program ends as the
// signal asks (quilmar-cli with 128 + its number).
class StopRequested : public AppError {
public:
    explicit StopRequested(int signal);
    int signal() const { return m_signal; }

private:
    int m_signal;
};
