#pragma once

#include "cli/ModuleLink.h"
#include "operations/Composition.h"

// What became of setting a module: the frame sent, its confirmation, the settings read back.
struct SetOutcome {
    QString sent;         // the composed frame, as the compose button makes it
    QString confirmation; // the module's 5B frame (spaced hex), empty without one
    QString readBack;     // the query's reply after the set, empty without one
    bool verified = false;
    QString detail; // why it failed, for the operator
};

// Sends the set frame, waits for its confirmation, moves the line to the module's new speed when
// the set changed it, queries, and compares what was read back with what was set.
SetOutcome setModule(ModuleLink& link, const ParameterFields& values, qint32 lineSpeed);

// The checks of a set, shared with the batch; each says why, for the operator, or nothing.
std::optional<QString> confirmationProblem(QStringView reply);
std::optional<QString> readBackProblem(QStringView readBack, QStringView sent);
// The line speed the module listens at once it has confirmed a set of these values.
std::optional<qint32> lineSpeedAfterSet(const ParameterFields& values);
