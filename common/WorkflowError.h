#pragma once

#include "common/AppError.h"

// Why a module job, or the reading or writing of its files, could not go on. The front ends tell
// each kind their own way (the command-line tool by its exit code).
enum class FailureKind {
    Module, // no answer, not a valid reply, a failed verification
    Input,  // values, profiles, plans or reports that do not fit
    Port,   // no such port, no permission, held by another program, gone
    File,   // a file that could not be read or written
};

class WorkflowError : public AppError {
public:
    WorkflowError(FailureKind kind, const QString& message)
        : AppError(message)
        , m_kind(kind)
    {
    }
    FailureKind kind() const { return m_kind; }

private:
    FailureKind m_kind;
};

// "<path>: <what>：<the system's reason>", a File failure; `what` comes translated.
[[noreturn]] void throwFileError(const QString& path, QStringView what, int errorNumber);
