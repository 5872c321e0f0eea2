#pragma once

#include "common/Phrase.h"

#include <QString>

class EComPort;

// Why a port cannot be used, or no longer: the reason and what it names. The front ends and the
// report word it (text()), each in its reader's language.
struct PortFault {
    enum class Reason {
        Missing,      // no such port
        NoPermission, // the user may not open it
        Busy,         // another program holds it
        NotOpened,    // it did not open, for the system's reason
        Lost,         // the adapter went away
        Failed,       // an open port failed, for the system's reason (a write that timed out, a
                      // speed refused)
    };
    Reason reason = Reason::Failed;
    QString port;
    QString systemReason = {}; // the system's own words, of NotOpened and Failed

    // Shown in the operator's language, and recorded in Chinese as a batch's report keeps it.
    WordedText text() const;
    QString message() const { return text().shown; }
    QString recordedText() const { return text().recorded; }

    // Why `port` did not open.
    static PortFault ofOpening(const QString& port, const EComPort& error);
};
