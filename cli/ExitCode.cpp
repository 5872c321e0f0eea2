/*
 * Maps a failure's kind to the program's exit code; a kind without its own return gives
 * FileFailed.
 */
#include "cli/ExitCode.h"

ExitCode exitCodeOf(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Module:
        return ExitCode::ModuleFailed;
    case FailureKind::Input:
        return ExitCode::BadInput;
    case FailureKind::Port:
        return ExitCode::PortFailed;
    case FailureKind::File:
        break;
    }
    return ExitCode::FileFailed;
}
