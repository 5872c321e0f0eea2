#pragma once

#include "production/store/RecordsAddress.h"

#include <QString>

// Where the two databases behind the records store differ; every other statement is written once
// for both. Times are bound as UTC ISO 8601 text in both: a timestamp column of PostgreSQL takes
// it as it is, and SQLite keeps it, sorting as time does.
struct RecordsDialect {
    QString driver;
    // A row key the database numbers itself.
    QString keyColumn;
    // Opens a transaction that writes: it must hold its place against other lines from its first
    // statement on.
    QString beginWrite;
    // Run first in the transaction that makes or moves the schema forward, so that two programs
    // opening a fresh store at once do not both make it; empty where beginWrite already serialises.
    QString migrationLock;
    // A row when the schema_version table exists.
    QString versionTableQuery;
    // The type of a column that holds a moment: PostgreSQL's own; SQLite has none and keeps the
    // UTC text, which sorts as time does.
    QString timeType;

    static RecordsDialect of(RecordsAddress::Kind kind);
};
