#pragma once

#include "common/WorkflowError.h"
#include "protocol/ModuleType.h"
#include "session/ModuleJob.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

// What a module job runs on, as a command line names it: the ports, their settings and the module
// type. Both front ends take these options with one spelling and one meaning.
struct JobOptions {
    QStringList ports;         // --port, as many as given
    PortSettings portSettings; // --baud (the port's bit/s) and --mode
    ModuleType type = ModuleType::startType();
};

// Which of them a command takes: the port (--port, --baud, --mode), the module type.
struct JobOptionGroups {
    bool port = false;
    bool type = false;
};

void addJobOptions(QCommandLineParser& parser, JobOptionGroups groups);

// "--baud 1234：<expected>": a WorkflowError (input) for an option's wrong value.
WorkflowError optionValueError(const QString& option, const QString& value,
                               const QString& expected);
// The option's value. The programs refuse a single-valued option given twice before they read
// any; were it given twice all the same, the later value would win.
QString lastOptionValue(const QCommandLineParser& parser, const QString& option);
// The options taken, the others left at their defaults. A WorkflowError (input) naming the option
// when a value is wrong.
JobOptions readJobOptions(const QCommandLineParser& parser, JobOptionGroups groups);
