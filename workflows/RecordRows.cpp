/*
 * Maps a ProductionRecord to a row of the records table and back. The column list, the
 * placeholders and the bound values share one order, and recordAt reads by position in it, so a
 * query must select exactly columns(). Times and IDs are brought to one text form on writing,
 * which lets SQL compare them as plain text.
 */
#include "workflows/RecordRows.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A column added or moved here must be added or moved in values() and in the indexes of recordAt()
// too; placeholders() follows by itself.
const QStringList kColumns{u"run"_s,
                           u"time"_s,
                           u"line"_s,
                           u"port"_s,
                           u"plan_file"_s,
                           u"plan_line"_s,
                           u"network_id"_s,
                           u"module_id"_s,
                           u"settings"_s,
                           u"version"_s,
                           u"settings_before"_s,
                           u"settings_after"_s,
                           u"result"_s,
                           u"detail"_s};

} // namespace

namespace RecordRows {

// Fixed width and UTC make text order the order in time, which range filters and sorting rely on:
// 08:09:10 at +08:00 is stored as 00:09:10.000Z.
QString storedTime(const QDateTime& time)
{
    return time.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'");
}

QDateTime timeFrom(const QString& stored)
{
    return QDateTime::fromString(stored, Qt::ISODateWithMs).toUTC();
}

// A null QString would be bound as SQL NULL, which the NOT NULL columns refuse, so it is stored as
// an empty string.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(value);
}

QString columns()
{
    return kColumns.join(u", "_s);
}

QString placeholders()
{
    QStringList marks;
    marks.fill(u"?"_s, kColumns.size());
    return marks.join(u", "_s);
}

QVariantList values(qlonglong run, const ProductionRecord& record)
{
    return {run,
            storedTime(record.time),
            text(record.line),
            text(record.port),
            text(record.planFile),
            record.planLine,
            text(record.networkId.toUpper()),
            text(record.moduleId.toUpper()),
            text(record.settings),
            text(record.version),
            text(record.before),
            text(record.after),
            text(record.result),
            text(record.detail)};
}

ProductionRecord recordAt(const QSqlQuery& query)
{
    // Column 0 is the run, which ProductionRecord has no field for, so reading starts at 1.
    const auto at = [&](int column) { return query.value(column); };
    ProductionRecord record;
    record.time = timeFrom(at(1).toString());
    record.line = at(2).toString();
    record.port = at(3).toString();
    record.planFile = at(4).toString();
    record.planLine = at(5).toInt();
    record.networkId = at(6).toString();
    record.moduleId = at(7).toString();
    record.settings = at(8).toString();
    record.version = at(9).toString();
    record.before = at(10).toString();
    record.after = at(11).toString();
    record.result = at(12).toString();
    record.detail = at(13).toString();
    return record;
}

} // namespace RecordRows
