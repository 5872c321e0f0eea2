#pragma once

#include "cli/Commands.h"
#include "cli/PortOptions.h"
#include "session/ExchangeJob.h"
#include "session/SessionDriver.h"

#include <memory>

// A driver for one port, opened as the options say; a WorkflowError (port) when it does not open.
std::unique_ptr<SessionDriver> openDriver(const QString& port, const PortSettings& line,
                                          const CommandEnvironment& environment);
// The module's answer to a settings query, its settings in it; a WorkflowError saying why when it
// gives none.
Exchange queryModule(const QString& port, const PortOptions& options,
                     const CommandEnvironment& environment);
// Runs the job on the driver until it ends; Interrupted when a stop signal comes first.
void runToEnd(SessionDriver& driver, ModuleJob& job, const CommandEnvironment& environment);
