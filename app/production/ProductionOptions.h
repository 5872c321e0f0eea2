#pragma once

#include "workflows/JobOptions.h"
#include "workflows/RecordsAddress.h"

#include <QString>

class QCommandLineParser;

// What `quilmar --production` was started with: the production window's fields, filled in, nothing
// started. The options are the batch command's of quilmar-cli, with one spelling and meaning.
struct ProductionOptions {
    QString plan;
    QString report; // empty: beside the plan
    JobOptions job;
    // Where every module is recorded too: QUILMAR_RECORDS, else this machine's SQLite store.
    RecordsAddress records;
};

void addProductionOptions(QCommandLineParser& parser);
// A WorkflowError (input) for a wrong value or more than one plan.
ProductionOptions readProductionOptions(const QCommandLineParser& parser);

// "<folder>/<plan name>-report.csv": where a plan's report goes unless the operator says otherwise.
QString defaultReportFor(const QString& plan);
