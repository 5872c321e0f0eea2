#pragma once

#include "common/AppError.h"

#include <QObject>

class QSocketNotifier;

// The signals that end a program's work early: Ctrl+C (SIGINT), a logout or kill (SIGTERM), a
// terminal that went away (SIGHUP). Each is caught and handed to the event loop, where a command
// stops, or a window closes, in its own way. A closed standard output (SIGPIPE) is ignored: writing
// to it fails instead of ending the program. One at a time: it holds the process's handlers while
// it lives.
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

    // For a wait on the system in the program's one thread, while no event loop runs: a
    // descriptor that is readable while a stop signal has come that the event loop has not taken
    // yet (-1 while no StopSignals holds the handlers), and the last signal caught. A wait that
    // watches it too ends when the signal comes, or at once when it came before.
    static int pendingDescriptor();
    static int lastCaught();

signals:
    void stopRequested(int signal);

private:
    void take();

    int m_caught = 0;
    QSocketNotifier* m_notifier = nullptr;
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
