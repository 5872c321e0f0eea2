#pragma once

#include "files/OutputTarget.h"

#include <QString>

class PortMapping;

// What a command refuses (input) of a file it is to write, before it writes or sends anything.

// An output that is the device of a port the command talks to (after the port mapping: COMn names
// a device): written, it would send the file's bytes to the module. Each is named as given:
// `option` and `output` ("-" is standard output where `dash` says so), `portOption` and `port`.
void requireApartFromPort(const QString& option, const QString& output, OutputTarget::Dash dash,
                          const QString& portOption, const QString& port,
                          const PortMapping& mapping);

// Standard output named as the file (`option` -) beside --json: both would write there.
void requireOneStandardOutput(const QString& command, const QString& option, const QString& output,
                              bool json);
