#pragma once

#include "workflows/RecordsStore.h"
#include "workflows/Report.h"

#include <QList>
#include <QString>

// A module's record as the records store keeps it, for the line that tried it and its plan.
ProductionRecord productionRecordOf(const ModuleRecord& record, const QString& line,
                                    const QString& planFile);

// The note a report row carries when the records store missed its module: in the report's own
// (Chinese) words, and shown in the operator's language.
QString storeMissedNote();
QString shownStoreMissedNote();

// What `records sync` did with a report's rows that the store missed.
struct SyncOutcome {
    int synced = 0;
    int alreadyKept = 0; // synced before
    QStringList refused; // one sentence each: the store would not take the row (its ID is held)
};

// Writes into the store the rows of the report whose note says the store missed them, each once:
// a row it already holds (same module, port and time) is left. A report that cannot be read or is
// no report is a WorkflowError, as for a batch.
SyncOutcome syncReport(RecordsStore& store, const QString& reportPath, const QString& line);
