#pragma once

#include "cli/Commands.h"
#include "session/SessionDriver.h"

#include <memory>

// A driver for one port, opened as the options say; a WorkflowError (port) when it does not open.
std::unique_ptr<SessionDriver> openDriver(const QString& port, const PortSettings& line,
                                          const CommandEnvironment& environment);
// Runs the job on the driver until it ends; Interrupted when a stop signal comes first.
void runToEnd(SessionDriver& driver, ModuleJob& job, const CommandEnvironment& environment);
