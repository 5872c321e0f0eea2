#pragma once

#include "common/WorkflowError.h"

#include <QString>

#include <functional>

// The message of the WorkflowError of this kind the action throws; empty when it throws none.
inline QString failure(FailureKind kind, const std::function<void()>& action)
{
    try {
        action();
    } catch (const WorkflowError& error) {
        if (error.kind() != kind)
            return QStringLiteral("another kind of failure: ") + error.message();
        return error.message();
    }
    return {};
}
