#pragma once

#include "protocol/ModuleType.h"
#include "protocol/Composition.h"
#include "protocol/FieldChecks.h"
#include "protocol/CommandFrame.h"

#include <QList>

#include <optional>

// The values a set names; those it leaves out stay as the module has them. Hex values are taken
// in upper case; the set is kept after power-off.
struct SettingsChange {
    std::optional<QString> moduleId;
    std::optional<QString> networkId;
    std::optional<int> power;       // an index into the type's power list
    std::optional<int> moduleSpeed; // an index into the module speeds
    std::optional<QString> channel;
    std::optional<QString> userData;

    static SettingsChange of(const ParameterFields& values);
    // Every field named: the module's own settings are not needed.
    bool isComplete() const;
    // What the options name, "id", "net", "power", "baud", "channel", "user", as the checks call
    // them.
    QStringList named() const;
};

// The named values checked for the type, before any module is asked (the others are not known
// yet): the checks' errors of the named fields only.
QList<ParameterError> changeErrors(const SettingsChange& change, const ModuleType& type);

// The module's current settings (a settings frame) with the change applied. A kept power or speed
// that is no BCD index stays as it is read, so that the checks name it.
ParameterFields changedSettings(const SettingsChange& change, const CommandFrame& current);
