#pragma once

#include "common/ModuleType.h"
#include "workflows/ModuleLine.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

// What a module job runs on, as a command line names it: the ports, the line and the module type.
// Both front ends take these options with one spelling and one meaning.
struct JobOptions {
    QStringList ports; // --port, as many as given
    LineSettings line; // --baud (the line's bit/s) and --mode
    ModuleType type = ModuleType::startType();
};

// Which of them a command takes: the line (--port, --baud, --mode), the module type.
struct JobOptionGroups {
    bool line = false;
    bool type = false;
};

void addJobOptions(QCommandLineParser& parser, JobOptionGroups groups);
// The options taken, the others left at their defaults. A WorkflowError (input) naming the option
// when a value is wrong.
JobOptions readJobOptions(const QCommandLineParser& parser, JobOptionGroups groups);
