#pragma once

#include "production/store/RecordsStore.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

// How the records store writes values: times bound as UTC ISO 8601 text with milliseconds
// ("2024-05-01T08:09:10.123Z"), which PostgreSQL's timestamps take and SQLite keeps sorting as time
// does; text never NULL.
namespace RecordRows {

QString storedTime(const QDateTime& time);
// A time as the database gives it back: a timestamp, or the text SQLite keeps.
QDateTime timeFrom(const QVariant& stored);
// An empty value for a null text, which Qt would bind as NULL.
QVariant text(const QString& value);

// The records table's columns, in the order bound and read.
QString columns();
QString placeholders();
QVariantList values(qlonglong run, const ProductionRecord& record);
// The record in the query's current row, selected as columns().
ProductionRecord recordAt(const QSqlQuery& query);

} // namespace RecordRows
