#pragma once

#include "records/DiagnosticLog.h"

#include <QString>
#include <QStringList>

inline constexpr QStringView kStartModeType = u"ARV_B";

// The values the whole program shares, owned by the main window. The log is on exactly when the
// settings file asked for it (`pub_LogList.enabled()`).
struct ProgramState {
    QString pub_ModeType;
    QString pub_ExePath; // ends in a separator
    QString pub_IniPort;
    QString pub_HardwareMode;
    DiagnosticLog pub_LogList;
    QString pub_RecBuffer;
    QString pub_RecPrev;
    QStringList pub_PowerNames;  // NV_80A power levels by index
    QStringList pub_PowerNamesB; // ARV_B power levels by index
    QStringList pub_BaudNames;

    void WriteLog(QStringView text) { pub_LogList.WriteLog(text); }
};
