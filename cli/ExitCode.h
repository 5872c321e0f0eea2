#pragma once

#include "common/WorkflowError.h"

// What quilmar-cli exits with; a signal that stopped it, 128 and its number.
enum class ExitCode {
    Ok = 0,
    ModuleFailed = 1, // no answer, not a valid reply, a failed verification, rows left undone
    BadInput = 2,     // arguments, values, profiles, plans or reports
    PortFailed = 3,   // no such port, no permission, held by another program, gone
    FileFailed = 4,   // a file that could not be read or written
};

ExitCode exitCodeOf(FailureKind kind);

// A signal stopped the command before it was done.
struct Interrupted {
    int signal = 0;
};
