#pragma once

#include "production/BatchOptions.h"

#include <QString>

class QCommandLineParser;

// What `quilmar --production` was started with: the production window's fields, filled in, nothing
// started. The options are the batch command's of quilmar-cli, read by the same reader.
struct ProductionOptions {
    QString plan;
    BatchOptions batch;
};

void addProductionOptions(QCommandLineParser& parser);
// A WorkflowError (input) for a wrong value or more than one plan.
ProductionOptions readProductionOptions(const QCommandLineParser& parser);

// "<folder>/<plan name>-report.csv": where a plan's report goes unless the operator says otherwise.
QString defaultReportFor(const QString& plan);
