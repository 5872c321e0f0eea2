#pragma once

#include "session/JobOptions.h"

class QCommandLineParser;

// The options every command that talks to a module takes, and its choice of JSON output.
struct PortOptions : JobOptions {
    bool json = false;
};

// Which of the common options a command takes: the port (--port, --baud, --mode), the module type,
// JSON output. A command refuses the others.
struct OptionGroups {
    bool port = false;
    bool type = false;
    bool json = true;
};

void addCommonOptions(QCommandLineParser& parser, OptionGroups groups);
// The options the command takes, the others left at their defaults. A WorkflowError (input)
// naming the option when a value is wrong.
PortOptions readCommonOptions(const QCommandLineParser& parser, OptionGroups groups);
