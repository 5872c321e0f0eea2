#pragma once

// The program's command line: its options, described for --help, and read into what to play.
#include "Player.h"
#include "VirtualModule.h"

#include <QString>

#include <optional>

class QCommandLineParser;

struct Setup {
    QString device;    // empty: a new pseudo-terminal
    bool loop = false; // no line at all: what the module sends comes back as what it receives
    QString air;       // empty: no air to join
    Behaviour behaviour;
    ModuleTraits traits;
};

void describeOptions(QCommandLineParser& parser);

// --help and --version answered, and a wrong command line refused on one line; the exit code when
// the program ends here.
std::optional<int> answeredOrRefused(QCommandLineParser& parser);

// What to play; none, once a wrong value has been refused on standard error.
std::optional<Setup> readOptions(const QCommandLineParser& parser);
