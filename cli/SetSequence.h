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
