#pragma once

#include "files/DiagnosticLog.h"
#include "protocol/ModuleType.h"

#include <QString>
#include <QStringList>

// The values the windows share, owned by the main window. The log is on exactly when the settings
// file asked for it (`pub_LogList.enabled()`).
struct ProgramState {
    ModuleType pub_ModeType;
    QString pub_ExePath;      // the logs' and saved traffic's folder, ending in a separator
    QString pub_SettingsPath; // the settings file's folder, ending in a separator
    QString pub_IniPort;
    QString pub_HardwareMode;
    QString pub_IniModeType; // as the settings file gave it; empty when --type chose the type
    DiagnosticLog pub_LogList;
    // The status message as the previous tick saw it, and for how many ticks it has stood.
    QString pub_LastStatus;
    qint32 pub_StatusTicks = 0;
    QStringList pub_CmdFields; // the last composed frame, a field per byte

    void WriteLog(const QString& text) { pub_LogList.WriteLog(text); }
};
