/*
 * Keeps runs, claims on ID pairs and production records in SQL through one connection. beginRun
 * yields the run id that reserve, reserveLowestFree, record and releaseRun take, and each of these
 * resolves it with runOf first. A pair is claimed before its module is set; record then settles
 * the claim in the same write that inserts the row. Several lines may compete for a pair, so the
 * reserving calls retry in bounded rounds rather than rely on an earlier read. IDs are put in
 * upper case on the way in, as SQL compares them as text.
 */
#include "workflows/SqlRecordsStore.h"

#include "common/PrintableText.h"
#include "workflows/RecordRows.h"
#include "workflows/RecordsSchema.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using RecordRows::storedTime;
using RecordRows::text;

namespace {

// A pair another line inserts and deletes again between our read and our write sends us round
// once more; this many rounds in one call is no longer a race but a fault.
constexpr int kReserveRounds = 16;

Reservation reserved(const QString& line, const QDateTime& since)
{
    return {.outcome = Reservation::Outcome::Reserved, .byLine = line, .since = since};
}

} // namespace

// Migrating here makes a store that is too new or cannot be written fail at construction, before
// any run begins.
SqlRecordsStore::SqlRecordsStore(const RecordsAddress& address)
    : m_connection(address)
{
    RecordsSchema::migrate(m_connection);
}

// The second argument is the key of the interface, kept in the plan_file column: a later run with
// the same line and key finds the earlier run's leftover reservations by it and releases them.
QString SqlRecordsStore::beginRun(const QString& line, const QString& planFile)
{
    return m_connection.write([&] {
        m_pairs.releaseRunsOf(line, planFile);
        QSqlQuery query = m_connection.run(
            u"INSERT INTO runs (line, plan_file, started) VALUES (?, ?, ?) RETURNING id"_s,
            {text(line), text(planFile), storedTime(QDateTime::currentDateTimeUtc())});
        if (!query.next())
            m_connection.fail(QCoreApplication::translate("RecordsStore", "新的运行没有得到编号"));
        return QString::number(query.value(0).toLongLong());
    });
}

// Each round reads the pair's holder and decides from that. A free pair is inserted, the run's own
// open reservation is confirmed, and any other holder means Taken, unless the module already
// carries the pair and the run takes it over.
Reservation SqlRecordsStore::reserve(const QString& run, const QString& networkId,
                                     const QString& moduleId, bool carried)
{
    const QString network = networkId.toUpper();
    const QString module = moduleId.toUpper();
    return m_connection.write([&] {
        const StoredRun owner = runOf(run);
        for (int round = 0; round < kReserveRounds; ++round) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const std::optional<IdPairs::Holder> holder = m_pairs.holderOf(network, module);
            if (!holder) {
                // False means another line inserted the pair after holderOf() found it free; the
                // next round reads who holds it now.
                if (m_pairs.reserve(owner, network, module, now))
                    return reserved(owner.line, now);
                continue;
            }
            // Asking again keeps the time of the first reservation. A pair this run has already
            // given does not match here, so a second module asking for it gets Taken.
            if (holder->run == owner.id && !holder->given)
                return reserved(owner.line, holder->since);
            if (!carried)
                return Reservation{.outcome = Reservation::Outcome::Taken,
                                   .byLine = holder->line,
                                   .since = holder->since};
            // Replaces the holder even when the pair was given: the module in hand is taken to be
            // the one it was given to.
            m_pairs.takeOver(owner, network, module, now);
            return reserved(owner.line, now);
        }
        failRacing();
    });
}

std::optional<QString> SqlRecordsStore::reserveLowestFree(const QString& run,
                                                          const QString& networkId, IdRange range)
{
    const QString network = networkId.toUpper();
    return m_connection.write([&]() -> std::optional<QString> {
        const StoredRun owner = runOf(run);
        // Each round either reserves or finds one more ID another line took meanwhile.
        const int rounds = int(range.last) - int(range.first) + 2;
        for (int round = 0; round < rounds; ++round) {
            const std::optional<quint16> free = m_pairs.lowestFree(network, range);
            if (!free)
                return std::nullopt;
            // The ID was free when read but may be gone by now; on false the next round looks for
            // the lowest free one again.
            if (m_pairs.reserve(owner, network, idText(*free), QDateTime::currentDateTimeUtc()))
                return idText(*free);
        }
        failRacing();
    });
}

// The row and the fate of its reservation go in together, so a pair cannot be given without its
// record, nor a record of success kept with the pair still merely reserved.
void SqlRecordsStore::record(const QString& run, const ProductionRecord& record)
{
    ProductionRecord kept = record;
    // Filled in before use, so that the row and the given pair carry the same time.
    if (!kept.time.isValid())
        kept.time = QDateTime::currentDateTimeUtc();
    const QString network = kept.networkId.toUpper();
    const QString module = kept.moduleId.toUpper();
    m_connection.write([&] {
        const StoredRun owner = runOf(run);
        m_connection.run(u"INSERT INTO records ("_s + RecordRows::columns() + u") VALUES ("_s +
                             RecordRows::placeholders() + u")"_s,
                         RecordRows::values(owner.id, kept));
        // "taken" matches neither branch: the pair belongs to another holder and must stay as it
        // is.
        if (kept.result == u"ok" || kept.result == u"rework")
            m_pairs.give(owner, network, module, kept.time);
        else if (kept.result == u"failed")
            m_pairs.release(owner, network, module);
    });
}

void SqlRecordsStore::releaseRun(const QString& run)
{
    m_connection.write([&] { m_pairs.releaseRun(runOf(run)); });
}

int SqlRecordsStore::releaseStale(const QDateTime& before)
{
    return m_connection.write([&] { return m_pairs.releaseStale(before); });
}

QList<ProductionRecord> SqlRecordsStore::find(const QString& moduleId,
                                              const std::optional<QString>& networkId)
{
    if (!networkId)
        return records(u"module_id = ?"_s, {text(moduleId.toUpper())});
    return records(u"module_id = ? AND network_id = ?"_s,
                   {text(moduleId.toUpper()), text(networkId->toUpper())});
}

QList<ProductionRecord> SqlRecordsStore::list(const RecordFilter& filter)
{
    // A condition that holds for every row keeps the WHERE clause valid when no filter is set.
    QStringList conditions{u"1 = 1"_s};
    QVariantList values;
    if (filter.since) {
        conditions.append(u"time >= ?"_s);
        values.append(storedTime(*filter.since));
    }
    if (filter.until) {
        // Since is inclusive and until exclusive, so adjoining periods share no record: one
        // stamped exactly at midnight falls in the day that begins then.
        conditions.append(u"time < ?"_s);
        values.append(storedTime(*filter.until));
    }
    if (!filter.line.isEmpty()) {
        conditions.append(u"line = ?"_s);
        values.append(filter.line);
    }
    if (!filter.result.isEmpty()) {
        conditions.append(u"result = ?"_s);
        values.append(filter.result);
    }
    return records(conditions.join(u" AND "_s), values);
}

int SqlRecordsStore::schemaVersion()
{
    return RecordsSchema::version(m_connection);
}

// Text that is no number and a number without a run end in the same failure, so callers can use
// the result unchecked.
StoredRun SqlRecordsStore::runOf(const QString& run)
{
    bool number = false;
    const qlonglong id = run.toLongLong(&number);
    if (number) {
        QSqlQuery query = m_connection.run(u"SELECT line FROM runs WHERE id = ?"_s, {id});
        if (query.next())
            return {.id = id, .line = query.value(0).toString()};
    }
    m_connection.fail(
        QCoreApplication::translate("RecordsStore", "没有编号为 %1 的运行").arg(printable(run)));
}

// The condition becomes part of the statement's text, so it may hold only fixed SQL with a ? for
// each value; what the caller was given goes into values, in the same order. Records with equal
// times come in the order of their ids.
QList<ProductionRecord> SqlRecordsStore::records(const QString& condition,
                                                 const QVariantList& values)
{
    QSqlQuery query =
        m_connection.run(u"SELECT "_s + RecordRows::columns() + u" FROM records WHERE "_s +
                             condition + u" ORDER BY time, id"_s,
                         values);
    QList<ProductionRecord> found;
    while (query.next())
        found.append(RecordRows::recordAt(query));
    return found;
}

// Must end in an exception: the lambdas of reserve() and reserveLowestFree() finish with this call
// and return nothing after it.
void SqlRecordsStore::failRacing()
{
    m_connection.fail(QCoreApplication::translate(
        "RecordsStore", "其他产线一直在同时改动同一批编号，多次重试仍未完成"));
}
