#pragma once

#include "link/ReplyEngine.h"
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
    // Received bytes as spaced hex text, the buffer as the previous tick saw it, and the reply
    // completed by the current tick.
    QString pub_RecBuffer;
    PreviousBuffer pub_RecPrev;
    QString pub_RecSuccess;
    qint32 pub_RxTotal = 0; // bytes received since start, never reset

    QString pub_LastStatus;
    qint32 pub_StatusTicks = 0;

    CmdState pub_CmdState = CmdState::None;
    qint64 pub_CmdTick = 0;      // clock reading of the pending request
    qint64 pub_AutoTick = 0;     // clock reading of the last automatic send
    QStringList pub_CmdFields;   // the last composed frame, a field per byte
    QStringList pub_PowerNames;  // NV_80A power levels by index
    QStringList pub_PowerNamesB; // ARV_B power levels by index
    QStringList pub_BaudNames;

    void WriteLog(const QString& text) { pub_LogList.WriteLog(text); }
};
