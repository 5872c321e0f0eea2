#pragma once

#include "session/JobOptions.h"
#include "production/LineIdentity.h"
#include "production/store/RecordsAddress.h"
#include "production/store/RecordsStore.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

class QCommandLineParser;

// What a production batch is started with beside its plan, as both front ends take it: the
// report, the records store, the line's name, the range "auto" rows take their IDs from, and the
// line and module type of every job.
struct BatchOptions {
    QString report; // empty: not given
    RecordsAddress records;
    QString productionLine = defaultProductionLine();
    std::optional<IdRange> idRange;
    JobOptions job;
    // The store's address on the command line holds a password, which every user of the machine
    // sees in the process list.
    bool passwordOnCommandLine = false;
};

// --records ADDRESS, for every command that opens the store.
void addRecordsOption(QCommandLineParser& parser);
// --report, --records, --line, --id-range, and the line's and type's options.
void addBatchOptions(QCommandLineParser& parser);

// The store --records names, else QUILMAR_RECORDS, else the default. A WorkflowError (input) for
// an address of no known form.
RecordsAddress readRecordsOption(const QCommandLineParser& parser,
                                 const QProcessEnvironment& environment,
                                 bool* passwordOnCommandLine = nullptr);
// A WorkflowError (input) naming the option whose value is wrong.
BatchOptions readBatchOptions(const QCommandLineParser& parser,
                              const QProcessEnvironment& environment);

// "1000-1FFF": two IDs of four hex digits, the first not above the second.
std::optional<IdRange> idRangeFrom(QStringView text);
QString idRangeText(IdRange range);

// What the operator is told, once, of a password written on the command line.
QString passwordOnCommandLineWarning();
