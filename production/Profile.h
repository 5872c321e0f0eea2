#pragma once

#include "protocol/Composition.h"
#include "protocol/ModuleType.h"

#include <QString>

// A module's settings kept in a small INI file, section [Module]: type, id, net, power, baud,
// channel, user. Saved and loaded by a command, edited by hand in between.
struct Profile {
    ModuleType type = ModuleType::startType();
    ParameterFields values;
};

// A WorkflowError (file) with the system's reason when the file cannot be written; an earlier file
// stays as it was.
void saveProfile(const QString& path, const Profile& profile);

// A WorkflowError (input) naming the line and key of every value that is missing or that the
// module of the profile's type would not take, and of every key or [Module] section written a
// second time (at the second), one line each, in the file's order (file: when it cannot be read).
// Hex values are taken in upper case; keepAfterPowerOff is not kept in a profile and stays on.
Profile loadProfile(const QString& path);
