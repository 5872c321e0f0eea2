#pragma once

#include "files/DiagnosticLog.h"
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
    QString modeType;     // the module type, "-" to choose it at start; ARV_B when absent or wrong
    int logLimitMb = kDefaultLogLimitMb; // the most megabytes one diagnostic log file holds

    qint64 logLimitBytes() const { return logLimitMb * kBytesPerMb; }

    bool searchesPort() const { return port == kAutoSearchPort; }
    bool startsInModeB() const { return hardwareMode == u"1"; }
};

// Reads the settings and repairs, in `ini`, the three keys that are missing or invalid, and a
// log limit that is there but invalid.
StartSettings readAndRepairSettings(IniFile& ini);

// The adapter mode is written back when the chosen one differs from the one read at start.
void noteHardwareMode(IniFile& ini, const QString& startHardwareMode, int chosenModeIndex);

// The module type is written back when the one the window ran as differs from the one read.
void noteModeType(IniFile& ini, const QString& startModeType, const QString& modeType);

// Writes the changes of `ini`; a failure is the operator's error "Unable to write to <path>".
void saveSettingsOrThrow(const IniFile& ini);
