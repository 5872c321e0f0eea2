#pragma once

#include "files/OutputTarget.h"
#include "production/store/RecordsAddress.h"

#include <QString>
#include <QStringList>

// The files an SQLite store is kept in: its database and the journals SQLite keeps beside it
// (-wal, -shm, -journal), beside the path as named and beside the file its links lead to, where
// SQLite puts them; none for a store of another kind.
QStringList storeFiles(const RecordsAddress& store);

// Refuses (input) a file the command writes, or reads beside a store it writes, that is one of the
// store's files: written as a file, it would destroy the records, and a journal overwritten
// corrupts the database. `what` names it for the operator ("--csv", "报告"); "-" is standard
// output where `dash` says so.
void requireApartFromStore(const QString& what, const QString& path, const RecordsAddress& store,
                           OutputTarget::Dash dash = OutputTarget::Dash::Name);
