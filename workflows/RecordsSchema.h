#pragma once

class RecordsConnection;

// The records store's tables, made on first use and moved forward one version at a time.
namespace RecordsSchema {

// The version this program makes and reads.
int knownVersion();

// Brings the store to knownVersion() in one transaction that also proves the store can be
// written; refuses a store of a newer version. Returns the version.
int migrate(RecordsConnection& connection);

// The version the store is at.
int version(RecordsConnection& connection);

} // namespace RecordsSchema
