#pragma once

#include "production/LineIdentity.h"
#include "production/Report.h"
#include "production/store/RecordsStore.h"

#include <QList>
#include <QString>

// A module's record as the records store keeps it, for the line that tried it and its plan.
ProductionRecord productionRecordOf(const ReportRow& record, const QString& line,
                                    const QString& planFile);

// The note a report row carries when the records store missed its module: in the report's own
// (Chinese) words, and shown in the operator's language.
QString storeMissedNote();
QString shownStoreMissedNote();

// What `records sync` did with a report's rows that the store missed.
struct SyncOutcome {
    int synced = 0;
    int alreadyKept = 0; // synced before
    QStringList refused; // one sentence each: another batch holds the row's ID
};

// The report's rows whose note says the store missed them, each with the set frame its intent
// named. A report that cannot be read, or is no report (an empty file is none), is a
// WorkflowError, as for a batch.
QList<ReportRow> rowsTheStoreMissed(const QString& reportPath);

// Writes into the store the rows of the report that the store missed, each once: a row it already
// holds (same module, port and time) is left. It writes as a run of the report's own batch (the
// line that ran it): the pairs that batch holds are its to give, and only a pair another batch has
// refuses a row.
SyncOutcome syncReport(RecordsStore& store, const QString& reportPath, const QString& line);
