#pragma once

#include "protocol/Composition.h"
#include "protocol/ModuleType.h"

#include <QString>

class FileWriter;

// A module's settings kept in a small INI file, section [Module]: type, id, net, power, baud,
// channel, user. Saved and loaded by a command, edited by hand in between.
struct Profile {
    ModuleType type = ModuleType::startType();
    ParameterFields values;
};

// Written by the one file writer into what it was opened on; a WorkflowError (file) with the
// reason when the file cannot be written; an earlier file stays as it was.
void saveProfile(FileWriter& file, const Profile& profile);
// The same into `path`, opened now.
void saveProfile(const QString& path, const Profile& profile);

// A WorkflowError (input) naming the line and key of every value that is missing or that the
// module of the profile's type would not take, and of every key or [Module] section written a
// second time (at the second), one line each, in the file's order (file: when it cannot be read;
// input: a device, or a file larger than a settings file may be).
// Hex values are taken in upper case; keepAfterPowerOff is not kept in a profile and stays on.
Profile loadProfile(const QString& path);
