#pragma once

#include "production/store/RecordsStore.h"

class RecordsConnection;

// The records store's tables, made on first use and moved forward one version at a time.
namespace RecordsSchema {

// The version this program makes and reads.
int knownVersion();

// Brings the store to knownVersion() in one transaction that, for writing, also proves the store
// can be written; refuses a store of a newer version, or of a version this program never made.
// For reading, a store of the known version is not written to. Returns the version.
int migrate(RecordsConnection& connection, RecordsStore::Access access);

// The version the store is at.
int version(RecordsConnection& connection);

} // namespace RecordsSchema
