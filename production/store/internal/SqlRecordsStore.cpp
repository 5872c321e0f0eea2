/*
 * Keeps production runs, ID pairs and records by turning store calls into SQL on one connection.
 * The run arrives as text and is looked up by runOf inside the transaction, so an unknown run
 * throws there and the whole call rolls back. Changes to a pair go through m_pairs, while rows of
 * runs and records are written here. Pair and record changes that belong together share one write,
 * so neither is kept without the other. The private helpers open no write transaction of their
 * own, so callers can combine them inside theirs.
 */
#include "production/store/internal/SqlRecordsStore.h"

#include "common/PrintableText.h"
#include "production/store/internal/RecordRows.h"
#include "production/store/internal/RecordsSchema.h"
#include "common/WorkflowError.h"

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

// These words are stored in the result column of records, beside values such as "ok" and "failed",
// so list() can filter on them. Changing one would separate new rows from those already stored.
QString settlementWord(Settlement settlement)
{
    return settlement == Settlement::Scrapped ? u"scrapped"_s : u"freed"_s;
}

} // namespace

SqlRecordsStore::SqlRecordsStore(const RecordsAddress& address, Access access)
    : m_connection(address, access)
{
    // Must come before any other statement on the store's tables, since it creates them or moves
    // them forward. A failure here leaves the constructor by exception, so no store exists on an
    // unusable schema.
    RecordsSchema::migrate(m_connection, access);
}

QString SqlRecordsStore::beginRun(const RunInfo& run)
{
    return m_connection.write([&] { return QString::number(insertRun(run)); });
}

qlonglong SqlRecordsStore::insertRun(const RunInfo& run)
{
    // RETURNING hands back the key the database chose in the same statement, so no second query
    // has to find the new row.
    QSqlQuery query = m_connection.run(
        u"INSERT INTO runs (line, plan_file, report_file, program_version, operator, started)"
        " VALUES (?, ?, ?, ?, ?, ?) RETURNING id"_s,
        {text(run.line), text(run.planFile), text(run.reportFile), text(run.programVersion),
         text(run.operatorName), storedTime(QDateTime::currentDateTimeUtc())});
    if (!query.next())
        m_connection.fail(QCoreApplication::translate("RecordsStore", "新的运行没有得到编号"));
    return query.value(0).toLongLong();
}

void SqlRecordsStore::endRun(const QString& run)
{
    m_connection.write([&] {
        const StoredRun owner = runOf(run);
        // Reservations are released in the same transaction that stamps the end, so a run is not
        // marked ended while that release is undone.
        m_pairs.releaseReservations(owner);
        m_connection.run(u"UPDATE runs SET ended = ? WHERE id = ?"_s,
                         {storedTime(QDateTime::currentDateTimeUtc()), owner.id});
    });
}

Resumption SqlRecordsStore::resume(const QString& run)
{
    return m_connection.write([&] { return m_pairs.resume(runOf(run)); });
}

Reservation SqlRecordsStore::reserve(const QString& run, const QString& networkId,
                                     const QString& moduleId, bool carried)
{
    // The pairs' key compares text, so "00a1" and "00A1" would count as two different IDs; upper
    // case makes them one.
    const QString network = networkId.toUpper();
    const QString module = moduleId.toUpper();
    return m_connection.write([&] {
        const StoredRun owner = runOf(run);
        for (int round = 0; round < kReserveRounds; ++round) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // Read afresh each round: when the insert below reports that it did not get the pair,
            // the next round normally finds the holder that won and decides by its state.
            const std::optional<IdPairs::Holder> holder = m_pairs.holderOf(network, module);
            if (!holder) {
                if (m_pairs.reserve(owner, network, module, now))
                    return reserved(owner.line, now);
                continue;
            }
            // Asking again for a pair this run still holds succeeds and changes nothing: reserved
            // at 10:00 and asked for again at 10:05, it comes back with 10:00. A pair the run has
            // already given does not pass here and is treated like anyone else's.
            if (holder->run == owner.id && holder->state != PairState::Given &&
                holder->state != PairState::Scrapped)
                return reserved(owner.line, holder->since);
            // A scrapped pair's module is gone for good: whatever carries its ID now is not it.
            if (!carried || holder->state == PairState::Scrapped)
                return Reservation{.outcome = Reservation::Outcome::Taken,
                                   .byLine = holder->line,
                                   .since = holder->since,
                                   .state = holder->state};
            // Reached only for a carried pair that is not scrapped and is either held by another
            // run or already given. It moves to this run, and the reservation counts from now, not
            // from the earlier holder's time.
            m_pairs.takeOver(owner, network, module, now);
            return reserved(owner.line, now);
        }
        failRacing();
    });
}

std::optional<QString> SqlRecordsStore::reserveLowestFree(const QString& run,
                                                          const QString& networkId, IdRange range)
{
    // Only the network is normalised here; the module ID is produced by idText, both for the pair
    // reserved and for the text returned.
    const QString network = networkId.toUpper();
    return m_connection.write([&]() -> std::optional<QString> {
        const StoredRun owner = runOf(run);
        // Each round either reserves or finds one more ID another line took meanwhile.
        const int rounds = int(range.last) - int(range.first) + 2;
        // For a range of 1 to 3 this allows 4 rounds: three may each lose an ID to another line,
        // and the fourth finds nothing free and returns empty.
        for (int round = 0; round < rounds; ++round) {
            const std::optional<quint16> free = m_pairs.lowestFree(network, range);
            // A full range is an ordinary answer, not a failure: the empty result still commits,
            // and the caller must check for it.
            if (!free)
                return std::nullopt;
            if (m_pairs.reserve(owner, network, idText(*free), QDateTime::currentDateTimeUtc()))
                return idText(*free);
        }
        failRacing();
    });
}

bool SqlRecordsStore::markSending(const QString& run, const SetIntent& intent)
{
    // The intent is copied because only its two IDs are rewritten; its other fields go on as
    // given.
    SetIntent upper = intent;
    upper.networkId = intent.networkId.toUpper();
    upper.moduleId = intent.moduleId.toUpper();
    return m_connection.write(
        [&] { return m_pairs.markSending(runOf(run), upper, QDateTime::currentDateTimeUtc()); });
}

void SqlRecordsStore::record(const QString& run, const ProductionRecord& record)
{
    ProductionRecord kept = record;
    // Filled in once, before the transaction, so the record and the pair it gives carry the same
    // moment.
    if (!kept.time.isValid())
        kept.time = QDateTime::currentDateTimeUtc();
    const QString network = kept.networkId.toUpper();
    const QString module = kept.moduleId.toUpper();
    m_connection.write([&] {
        const StoredRun owner = runOf(run);
        insertRecord(owner.id, kept);
        // Both "ok" and "rework" make the pair given, and "failed" releases it. Any other result
        // only adds the record and leaves the pair in its present state.
        if (kept.result == u"ok" || kept.result == u"rework")
            m_pairs.give(owner, network, module, kept.time);
        else if (kept.result == u"failed")
            m_pairs.release(owner, network, module);
    });
}

int SqlRecordsStore::releaseStale(const QDateTime& before)
{
    return m_connection.write([&] { return m_pairs.releaseStale(before); });
}

std::optional<PairHolding> SqlRecordsStore::holding(const QString& networkId,
                                                    const QString& moduleId, const QString& run)
{
    const QString network = networkId.toUpper();
    const QString module = moduleId.toUpper();
    return m_connection.read([&]() -> std::optional<PairHolding> {
        const std::optional<IdPairs::Holder> holder = m_pairs.holderOf(network, module);
        if (!holder)
            return std::nullopt;
        PairHolding holding = holdingOf(network, module, *holder);
        // With an empty run the lookup is skipped and sameBatch is false. A run that is named must
        // exist, but this is noticed only when the pair has a holder, as a free pair has already
        // returned above.
        holding.sameBatch = !run.isEmpty() && m_pairs.heldByBatch(runOf(run), *holder);
        return holding;
    });
}

QList<PairHolding> SqlRecordsStore::pairs(const QString& moduleId,
                                          const std::optional<QString>& networkId)
{
    return m_connection.read([&] {
        return m_pairs.pairs(moduleId.toUpper(),
                             networkId ? std::optional(networkId->toUpper()) : std::nullopt);
    });
}

void SqlRecordsStore::settle(const PairHolding& pair, Settlement settlement, const QString& line,
                             const QString& operatorName)
{
    const QString network = pair.networkId.toUpper();
    const QString module = pair.moduleId.toUpper();
    m_connection.write([&] {
        // Settled first, so that a refusal throws before a run or record is inserted, and the
        // exception rolls the transaction back.
        if (!m_pairs.settle(network, module, settlement))
            throw WorkflowError(
                FailureKind::Input,
                QCoreApplication::translate("RecordsStore", "网络 %1 的模块ID %2 不是状态不明")
                    .arg(printable(network), printable(module)));
        ProductionRecord record;
        record.time = QDateTime::currentDateTimeUtc();
        record.line = line;
        // Port, plan line and settings are copied from the caller's PairHolding, not read again,
        // so pass one obtained from holding() or pairs().
        record.port = pair.port;
        record.planLine = pair.planLine;
        record.networkId = network;
        record.moduleId = module;
        record.settings = pair.settings;
        record.result = settlementWord(settlement);
        record.operatorName = operatorName;
        // The decision is a run of its own, begun and ended at once.
        const qlonglong run = insertRun(RunInfo{.line = line, .operatorName = operatorName});
        insertRecord(run, record);
        m_connection.run(u"UPDATE runs SET ended = ? WHERE id = ?"_s,
                         {storedTime(record.time), run});
    });
}

QList<ProductionRecord> SqlRecordsStore::find(const QString& moduleId,
                                              const std::optional<QString>& networkId)
{
    // No network means every network. A network that is present but empty is still compared, and
    // matches only rows whose network_id is empty.
    if (!networkId)
        return records(u"module_id = ?"_s, {text(moduleId.toUpper())});
    return records(u"module_id = ? AND network_id = ?"_s,
                   {text(moduleId.toUpper()), text(networkId->toUpper())});
}

QList<ProductionRecord> SqlRecordsStore::list(const RecordFilter& filter)
{
    // Always true, so the WHERE clause stays valid with no filter set. With since and line set,
    // the text becomes "1 = 1 AND time >= ? AND line = ?". Each value must be appended along with
    // its condition, because binding goes by position.
    QStringList conditions{u"1 = 1"_s};
    QVariantList values;
    if (filter.since) {
        conditions.append(u"time >= ?"_s);
        values.append(storedTime(*filter.since));
    }
    // The start is included and the end is not, so 08:00 to 09:00 followed by 09:00 to 10:00
    // reports a record of exactly 09:00 once.
    if (filter.until) {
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

StoredRun SqlRecordsStore::runOf(const QString& run)
{
    bool number = false;
    const qlonglong id = run.toLongLong(&number);
    // Text that is not a whole number skips the query and ends in the same failure as a number
    // with no run.
    if (number) {
        QSqlQuery query =
            m_connection.run(u"SELECT line, report_file FROM runs WHERE id = ?"_s, {id});
        if (query.next())
            return {.id = id,
                    .line = query.value(0).toString(),
                    .reportFile = query.value(1).toString()};
    }
    m_connection.fail(
        QCoreApplication::translate("RecordsStore", "没有编号为 %1 的运行").arg(printable(run)));
}

void SqlRecordsStore::insertRecord(qlonglong run, const ProductionRecord& record)
{
    // Column names, placeholders and values all come from RecordRows and must keep one order and
    // count; a new column has to be added to each of them.
    m_connection.run(u"INSERT INTO records ("_s + RecordRows::columns() + u") VALUES ("_s +
                         RecordRows::placeholders() + u")"_s,
                     RecordRows::values(run, record));
}

QList<ProductionRecord> SqlRecordsStore::records(const QString& condition,
                                                 const QVariantList& values)
{
    return m_connection.read([&] {
        // The condition becomes part of the statement itself, so callers pass fixed text and put
        // data in the values. Ordering by id after time keeps records of the same moment in a
        // stable order.
        QSqlQuery query =
            m_connection.run(u"SELECT "_s + RecordRows::columns() + u" FROM records WHERE "_s +
                                 condition + u" ORDER BY time, id"_s,
                             values);
        QList<ProductionRecord> found;
        while (query.next())
            found.append(RecordRows::recordAt(query));
        return found;
    });
}

void SqlRecordsStore::failRacing()
{
    // Throws within the caller's write, which rolls back; as it does not return, the retry loops
    // need no result after it.
    m_connection.fail(QCoreApplication::translate(
        "RecordsStore", "其他产线一直在同时改动同一批编号，多次重试仍未完成"));
}
