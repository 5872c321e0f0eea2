#pragma once

#include <QList>
#include <QString>

class LinkTest;

// The ports a link test ran on, as the operator named them.
struct LinkPorts {
    QString port;
    QString peer; // empty in an echo test
};

// What a link test's figures say about the link beyond its counts: why little or nothing came
// through, a time no radio could have made, a load the link could not carry.
struct LinkFinding {
    enum class Kind {
        LoopedBack,
        SpeedMismatch,
        SetupMode,
        Silence,
        OnlyDamaged,
        Overload,
        LossAboveLimit, // a limit the operator set: found by the front end that knows it
        Undecided,      // stopped before any packet could have arrived
    };
    Kind kind;
    QString text;      // in the operator's language, one or two sentences
    bool fails = true; // the test fails with it (exit 1)
};

// The findings of a test, finished or still running; none for a sound link.
QList<LinkFinding> diagnose(const LinkTest& test, const LinkPorts& ports);

// Little or nothing came through: whether a module in setup mode could be why, which a settings
// query to each port tells.
bool needsSetupProbe(const LinkTest& test);
