#pragma once

#include "common/ModuleType.h"
#include "link/ComPort.h"

#include <QString>

class QCommandLineParser;

// The options every command that talks to a module takes.
struct LineOptions {
    QStringList ports;       // --port, as many as given
    qint32 lineSpeed = 9600; // --baud: the line's bits per second
    FlowMode mode = FlowMode::A;
    ModuleType type = ModuleType::startType();
    bool json = false;
};

inline constexpr QStringView kLineSpeedNames = u"600、1200、2400、4800、9600、19200、38400";

// The speeds a module's line may run at, the module's speed index being the position.
QList<qint32> lineSpeeds();

// Which of the common options a command takes: the line (--port, --baud, --mode), the module type,
// JSON output. A command refuses the others.
struct OptionGroups {
    bool line = false;
    bool type = false;
    bool json = true;
};

void addCommonOptions(QCommandLineParser& parser, OptionGroups groups);
// The options the command takes, the others left at their defaults. Throws CliError (bad input)
// with a message naming the option. A `--baud` value of 0 to 6 is a module speed index, which only
// `set` takes: `moduleSpeedIndex` receives it when given.
LineOptions readCommonOptions(const QCommandLineParser& parser, OptionGroups groups,
                              int* moduleSpeedIndex = nullptr);
