#pragma once

#include "common/ModuleType.h"
#include "workflows/ModuleLine.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The options every command that talks to a module takes.
struct LineOptions {
    QStringList ports; // --port, as many as given
    LineSettings line; // --baud (the line's bit/s) and --mode
    ModuleType type = ModuleType::startType();
    bool json = false;
};

// Which of the common options a command takes: the line (--port, --baud, --mode), the module type,
// JSON output. A command refuses the others.
struct OptionGroups {
    bool line = false;
    bool type = false;
    bool json = true;
};

void addCommonOptions(QCommandLineParser& parser, OptionGroups groups);
// The options the command takes, the others left at their defaults. A CliError naming the option
// when a value is wrong.
LineOptions readCommonOptions(const QCommandLineParser& parser, OptionGroups groups);
