/*
 * Keeps the rows of ids, which record the run that holds a pair and how far it has come. Changes
 * are mostly single conditional statements whose count of affected rows tells the caller whether
 * the pair was still in the expected state. A pair is usually reserved, marked in doubt by
 * markSending, then ended by give or release; resume moves what earlier runs of the batch left to
 * the present run, and settle closes a doubt that remains. markSending matches the run's own rows
 * alone, so reserve, takeOver or resume has to come first.
 */
#include "production/store/internal/IdPairs.h"

#include "common/PrintableText.h"
#include "production/store/internal/RecordRows.h"
#include "production/store/internal/RecordsConnection.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;
using RecordRows::storedTime;
using RecordRows::text;

namespace {

// holdings reads these by position: the pair at 0 and 1, then the seven holder columns from 2, in
// the order holderAt expects.
const QString kColumns =
    u"network_id, module_id, state, run, line, time, port, plan_line, settings"_s;

PairState stateNamed(const QString& word)
{
    for (const PairState state :
         {PairState::Reserved, PairState::InDoubt, PairState::Given, PairState::Scrapped})
        if (pairStateWord(state) == word)
            return state;
    return PairState::Given; // unknown to this program: never handed out
}

// `first` is the index of the state column; the other six must follow it in this order. holderOf
// selects from state on and passes 0, holdings passes 2.
IdPairs::Holder holderAt(const QSqlQuery& query, int first)
{
    return {.state = stateNamed(query.value(first).toString()),
            .run = query.value(first + 1).toLongLong(),
            .line = query.value(first + 2).toString(),
            .since = RecordRows::timeFrom(query.value(first + 3)),
            .port = query.value(first + 4).toString(),
            .planLine = query.value(first + 5).toInt(),
            .settings = query.value(first + 6).toString()};
}

// The run and every other run of its batch: the same line and the same report.
QString ofTheBatch()
{
    // Takes three bound values in the order batchValues gives them: run, line, report. The last
    // test keeps runs without a report from matching one another through their equal empty texts,
    // so such a run matches only its own rows.
    return u"(run = ? OR run IN (SELECT id FROM runs"
           " WHERE line = ? AND report_file = ? AND report_file <> ''))"_s;
}

QVariantList batchValues(const StoredRun& run)
{
    return {run.id, text(run.line), text(run.reportFile)};
}

} // namespace

QString idText(uint id)
{
    return QString::number(id, 16).rightJustified(4, u'0').toUpper();
}

// These words are what the state column holds, and the SQL statements below spell them out again:
// a word changed here alone would leave those statements matching nothing. stateNamed reads them
// back through this function.
QString pairStateWord(PairState state)
{
    switch (state) {
    case PairState::Reserved:
        return u"reserved"_s;
    case PairState::InDoubt:
        return u"in-doubt"_s;
    case PairState::Given:
        return u"given"_s;
    case PairState::Scrapped:
        return u"scrapped"_s;
    }
    return {};
}

PairHolding holdingOf(const QString& networkId, const QString& moduleId,
                      const IdPairs::Holder& holder)
{
    return {.networkId = networkId,
            .moduleId = moduleId,
            .state = holder.state,
            .line = holder.line,
            .since = holder.since,
            .port = holder.port,
            .planLine = holder.planLine,
            .settings = holder.settings};
}

std::optional<IdPairs::Holder> IdPairs::holderOf(const QString& networkId, const QString& moduleId)
{
    QSqlQuery query =
        m_connection.run(u"SELECT state, run, line, time, port, plan_line, settings FROM ids"
                         " WHERE network_id = ? AND module_id = ?"_s,
                         {networkId, moduleId});
    if (!query.next())
        return std::nullopt;
    return holderAt(query, 0);
}

// The same rule as ofTheBatch, asked of a holder already read: its own run first, without a query,
// then whether the holder's run has this line and report.
bool IdPairs::heldByBatch(const StoredRun& run, const Holder& holder)
{
    if (holder.run == run.id)
        return true;
    if (run.reportFile.isEmpty())
        return false;
    return m_connection
        .run(u"SELECT 1 FROM runs WHERE id = ? AND line = ? AND report_file = ?"_s,
             {holder.run, text(run.line), text(run.reportFile)})
        .next();
}

// The conflict is on the pair alone, so a pair this same run already holds gives false too;
// holderOf then tells whose it is.
bool IdPairs::reserve(const StoredRun& run, const QString& networkId, const QString& moduleId,
                      const QDateTime& time)
{
    // DO NOTHING rather than a unique-key error: in PostgreSQL an error would end the whole
    // transaction, where the caller has to read the pair again and go on.
    return m_connection
               .run(u"INSERT INTO ids (network_id, module_id, state, run, line, time)"
                    " VALUES (?, ?, 'reserved', ?, ?, ?)"
                    " ON CONFLICT (network_id, module_id) DO NOTHING"_s,
                    {networkId, moduleId, run.id, text(run.line), storedTime(time)})
               .numRowsAffected() == 1;
}

void IdPairs::takeOver(const StoredRun& run, const QString& networkId, const QString& moduleId,
                       const QDateTime& time)
{
    // The state stays: a pair given before stays given, and one in doubt stays in doubt, whatever
    // the re-work comes to, since the module still carries it.
    m_connection.run(u"UPDATE ids SET run = ?, line = ?, time = ?"
                     " WHERE network_id = ? AND module_id = ?"_s,
                     {run.id, text(run.line), storedTime(time), networkId, moduleId});
}

// Records the port, plan line and settings along with the state, so a run that breaks off leaves a
// row saying what was being sent. A given pair stays given, as when it is set again after
// takeOver. No row matches once the pair is released, scrapped or moved to another run, even one
// of the same batch.
bool IdPairs::markSending(const StoredRun& run, const SetIntent& intent, const QDateTime& time)
{
    return m_connection
               .run(u"UPDATE ids SET state = CASE WHEN state = 'given' THEN 'given'"
                    " ELSE 'in-doubt' END, time = ?, port = ?, plan_line = ?, settings = ?"
                    " WHERE network_id = ? AND module_id = ? AND run = ? AND state <> 'scrapped'"_s,
                    {storedTime(time), text(intent.port), intent.planLine, text(intent.settings),
                     intent.networkId, intent.moduleId, run.id})
               .numRowsAffected() == 1;
}

// Tries the batch's own row first, whichever of its runs holds it, and makes this run the holder.
// If that changes nothing, it inserts the pair as given; if a row stands in the way, it fails
// naming that row's line. A scrapped pair ends there too, even when this batch held it, since the
// update skips it and the insert conflicts.
void IdPairs::give(const StoredRun& run, const QString& networkId, const QString& moduleId,
                   const QDateTime& time)
{
    QVariantList values{text(run.line), run.id, storedTime(time), networkId, moduleId};
    values.append(batchValues(run));
    if (m_connection
            .run(u"UPDATE ids SET state = 'given', line = ?, run = ?, time = ?"
                 " WHERE network_id = ? AND module_id = ? AND state <> 'scrapped' AND "_s +
                     ofTheBatch(),
                 values)
            .numRowsAffected() == 1)
        return;
    // Not the batch's (released meanwhile, or never reserved): given now, unless another batch
    // has it.
    if (m_connection
            .run(u"INSERT INTO ids (network_id, module_id, state, run, line, time)"
                 " VALUES (?, ?, 'given', ?, ?, ?)"
                 " ON CONFLICT (network_id, module_id) DO NOTHING"_s,
                 {networkId, moduleId, run.id, text(run.line), storedTime(time)})
            .numRowsAffected() == 1)
        return;
    const std::optional<Holder> holder = holderOf(networkId, moduleId);
    m_connection.fail(
        QCoreApplication::translate("RecordsStore", "网络 %1 的模块编号 %2 已被产线 %3 占用")
            .arg(printable(networkId), printable(moduleId),
                 printable(holder ? holder->line : QString())));
}

// Given and scrapped rows are left alone, and a pair with no matching row is no error.
void IdPairs::release(const StoredRun& run, const QString& networkId, const QString& moduleId)
{
    QVariantList values{networkId, moduleId};
    values.append(batchValues(run));
    m_connection.run(u"DELETE FROM ids WHERE network_id = ? AND module_id = ?"
                     " AND state IN ('reserved', 'in-doubt') AND "_s +
                         ofTheBatch(),
                     values);
}

Resumption IdPairs::resume(const StoredRun& run)
{
    QVariantList values{run.id};
    values.append(batchValues(run));
    const QString earlier = u"run <> ? AND "_s + ofTheBatch();
    // Both lists are read before the rows change: afterwards the reserved ones are gone, and those
    // in doubt carry this run's ID, which `run <> ?` leaves out.
    Resumption resumption{.released = holdings(u"state = 'reserved' AND "_s + earlier, values),
                          .inDoubt = holdings(u"state = 'in-doubt' AND "_s + earlier, values)};
    m_connection.run(u"DELETE FROM ids WHERE state = 'reserved' AND "_s + earlier, values);
    // Bound in the order of the marks: the new run and line for SET, then the four values of
    // `earlier`. The time is not touched, so a doubt keeps its age.
    QVariantList adopted{run.id, text(run.line)};
    adopted.append(values);
    m_connection.run(u"UPDATE ids SET run = ?, line = ? WHERE state = 'in-doubt' AND "_s + earlier,
                     adopted);
    return resumption;
}

void IdPairs::releaseReservations(const StoredRun& run)
{
    m_connection.run(u"DELETE FROM ids WHERE run = ? AND state = 'reserved'"_s, {run.id});
}

// Strictly earlier than `before`, and of any line or run. Pairs in doubt stay however old they
// are, since a module may carry them. Returns how many were removed.
int IdPairs::releaseStale(const QDateTime& before)
{
    return m_connection
        .run(u"DELETE FROM ids WHERE state = 'reserved' AND time < ?"_s, {storedTime(before)})
        .numRowsAffected();
}

QList<PairHolding> IdPairs::pairs(const QString& moduleId, const std::optional<QString>& networkId)
{
    if (networkId)
        return holdings(u"module_id = ? AND network_id = ?"_s, {moduleId, *networkId});
    return holdings(u"module_id = ?"_s, {moduleId});
}

// Scrapping keeps the row, so lowestFree goes on passing over the ID; the other settlement deletes
// it and the ID can be reserved again.
bool IdPairs::settle(const QString& networkId, const QString& moduleId, Settlement settlement)
{
    const QString statement =
        settlement == Settlement::Scrapped
            ? u"UPDATE ids SET state = 'scrapped' WHERE network_id = ? AND module_id = ?"
              " AND state = 'in-doubt'"_s
            : u"DELETE FROM ids WHERE network_id = ? AND module_id = ? AND state = 'in-doubt'"_s;
    return m_connection.run(statement, {networkId, moduleId}).numRowsAffected() == 1;
}

// `condition` becomes part of the statement, so it must be fixed SQL with a mark for each entry of
// `values`, in the same order.
QList<PairHolding> IdPairs::holdings(const QString& condition, const QVariantList& values)
{
    QSqlQuery query = m_connection.run(u"SELECT "_s + kColumns + u" FROM ids WHERE "_s + condition +
                                           u" ORDER BY network_id, module_id"_s,
                                       values);
    QList<PairHolding> found;
    while (query.next())
        found.append(
            holdingOf(query.value(0).toString(), query.value(1).toString(), holderAt(query, 2)));
    return found;
}

std::optional<quint16> IdPairs::lowestFree(const QString& networkId, IdRange range)
{
    if (range.first > range.last)
        return std::nullopt;
    QList<uint> used;
    {
        // Four upper-case hex digits sort as their numbers do.
        QSqlQuery query =
            m_connection.run(u"SELECT module_id FROM ids"
                             " WHERE network_id = ? AND module_id >= ? AND module_id <= ?"_s,
                             {networkId, idText(range.first), idText(range.last)});
        while (query.next())
            used.append(query.value(0).toString().toUInt(nullptr, 16));
    }
    std::sort(used.begin(), used.end());
    // Walks the sorted IDs until a gap shows. With a range from 1 to 5 and 1, 2 and 4 in use, the
    // candidate goes 1, 2, 3 and stops at 4, so 3 is free. Being a uint, it can step past FFFF to
    // 10000 hex without wrapping to 0, and the check below then finds the range full.
    uint candidate = range.first;
    for (const uint id : used) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    if (candidate > range.last)
        return std::nullopt;
    return quint16(candidate);
}
