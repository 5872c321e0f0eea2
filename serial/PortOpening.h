#pragma once

#include "serial/ComPort.h"
#include "serial/PortSettings.h"

#include <QStringList>

// Opens `port` on `line` with these settings. A port that does not open is a WorkflowError (port)
// saying why, with what to do where there is something to do.
void openPort(TComPort& line, const QString& port, const PortSettings& settings);
// The same, the reason it does not open returned: a port reopened in the middle of a job.
std::optional<PortFault> tryOpenPort(TComPort& line, const QString& port,
                                     const PortSettings& settings);

// What the operator is told when an open port fails later: the adapter went away, or another
// failure of the port. A module set when it happens has it in its record, in Chinese.
PortFault lostPortFault(const QString& port);
PortFault portFailure(const QString& port, const EComPort& error);

// The device a port name stands for, as the system knows it, to tell two names of one port.
QString deviceOf(const QString& port, const PortMapping& mapping);

// Refuses (input) a port named twice, under one name or two ("COM1" and the device it stands for).
void requireDistinctPorts(const QStringList& ports, const PortMapping& mapping);
