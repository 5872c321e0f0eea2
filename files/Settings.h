#pragma once

#include "files/IniFile.h"

#include <QString>

inline constexpr QStringView kSettingsFileName = u"Quilmar.ini";
inline constexpr QStringView kSettingsSection = u"POPSetup";
inline constexpr QStringView kAutoSearchPort = u"-";

// What the settings file says at start, after an empty port has been taken as "-".
struct StartSettings {
    QString port;
    bool debug = false;
    QString hardwareMode; // as read, before any repair

    bool searchesPort() const { return port == kAutoSearchPort; }
    bool startsInModeB() const { return hardwareMode == u"1"; }
};

// Reads the three settings and repairs, in `ini`, the keys that are missing or invalid.
StartSettings readAndRepairSettings(IniFile& ini);

// The adapter mode is written back when the chosen one differs from the one read at start.
void noteHardwareMode(IniFile& ini, const QString& startHardwareMode, int chosenModeIndex);

// Writes the changes of `ini`; a failure is the operator's error "Unable to write to <path>".
void saveSettingsOrThrow(const IniFile& ini);
