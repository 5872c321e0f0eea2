#pragma once

#include "common/AppError.h"

// What quilmar-cli exits with.
enum class ExitCode {
    Ok = 0,
    ModuleFailed = 1, // no answer, not a valid reply, a failed verification, rows left undone
    BadInput = 2,     // arguments, values, profiles or plans
    PortFailed = 3,   // no such port, no permission, held by another program
};

// A failure that ends a command with its exit code; the message is for the operator.
class CliError : public AppError {
public:
    CliError(ExitCode code, const QString& message)
        : AppError(message)
        , m_code(code)
    {
    }
    ExitCode code() const { return m_code; }

private:
    ExitCode m_code;
};
