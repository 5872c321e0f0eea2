#pragma once

#include "cli/Commands.h"
#include "cli/PortOptions.h"

// Before a link test: reads both modules (in setup mode) and says in which of the fields a link
// needs alike (network ID, channel, module speed) they differ. When they agree, waits for the
// operator to put both in normal mode (a line on standard input, or its end). False, having said
// how they differ, when they do.
bool modulesAgree(const QString& port, const QString& peer, const PortOptions& options,
                  const CommandEnvironment& environment);
