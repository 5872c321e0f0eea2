/*
 * Keeps track of who holds which ID pair, with one SQL statement per step on the ids table. A pair
 * enters as reserved or given, and the releasing methods delete reserved rows only, so a given
 * pair stays. reserve() and give() learn from the number of rows changed whether they won the
 * pair, which leaves a race between two lines to the table's key. lowestFree() only reads: its
 * answer holds nothing until the caller reserves it.
 */
#include "workflows/IdPairs.h"

#include "common/PrintableText.h"
#include "workflows/RecordRows.h"
#include "workflows/RecordsConnection.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;
using RecordRows::storedTime;
using RecordRows::text;

// 42 becomes "2a", then "002a", then "002A". Padding does not shorten, so a number above FFFF
// would come out longer than four digits.
QString idText(uint id)
{
    return QString::number(id, 16).rightJustified(4, u'0').toUpper();
}

std::optional<IdPairs::Holder> IdPairs::holderOf(const QString& networkId, const QString& moduleId)
{
    QSqlQuery query = m_connection.run(
        u"SELECT state, run, line, time FROM ids WHERE network_id = ? AND module_id = ?"_s,
        {networkId, moduleId});
    if (!query.next())
        return std::nullopt;
    return Holder{.given = query.value(0).toString() == u"given",
                  .run = query.value(1).toLongLong(),
                  .line = query.value(2).toString(),
                  .since = RecordRows::timeFrom(query.value(3).toString())};
}

// False means that the pair has a row already, even one of this same run; holderOf() tells whose
// it is.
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

// The former run is not checked here, so the caller must have settled that the pair may change
// hands. Afterwards give() and release() match the new run.
void IdPairs::takeOver(const StoredRun& run, const QString& networkId, const QString& moduleId,
                       const QDateTime& time)
{
    // The state stays: a pair given before stays given even if the re-work fails, since the
    // module still carries it.
    m_connection.run(u"UPDATE ids SET run = ?, line = ?, time = ?"
                     " WHERE network_id = ? AND module_id = ?"_s,
                     {run.id, text(run.line), storedTime(time), networkId, moduleId});
}

void IdPairs::give(const StoredRun& run, const QString& networkId, const QString& moduleId,
                   const QDateTime& time)
{
    // Matching on the run keeps this from touching a pair that another run has taken over.
    if (m_connection
            .run(u"UPDATE ids SET state = 'given', line = ?, time = ?"
                 " WHERE network_id = ? AND module_id = ? AND run = ?"_s,
                 {text(run.line), storedTime(time), networkId, moduleId, run.id})
            .numRowsAffected() == 1)
        return;
    // Not the run's (released as stale meanwhile, or never reserved): given now, unless another
    // run has it.
    if (m_connection
            .run(u"INSERT INTO ids (network_id, module_id, state, run, line, time)"
                 " VALUES (?, ?, 'given', ?, ?, ?)"
                 " ON CONFLICT (network_id, module_id) DO NOTHING"_s,
                 {networkId, moduleId, run.id, text(run.line), storedTime(time)})
            .numRowsAffected() == 1)
        return;
    // Read only to name the holder in the message; if the row has gone meanwhile, the name stays
    // empty.
    const std::optional<Holder> holder = holderOf(networkId, moduleId);
    m_connection.fail(
        QCoreApplication::translate("RecordsStore", "网络 %1 的模块编号 %2 已被产线 %3 占用")
            .arg(printable(networkId), printable(moduleId),
                 printable(holder ? holder->line : QString())));
}

void IdPairs::release(const StoredRun& run, const QString& networkId, const QString& moduleId)
{
    m_connection.run(u"DELETE FROM ids"
                     " WHERE network_id = ? AND module_id = ? AND run = ? AND state = 'reserved'"_s,
                     {networkId, moduleId, run.id});
}

void IdPairs::releaseRun(const StoredRun& run)
{
    m_connection.run(u"DELETE FROM ids WHERE run = ? AND state = 'reserved'"_s, {run.id});
}

void IdPairs::releaseRunsOf(const QString& line, const QString& planFile)
{
    m_connection.run(u"DELETE FROM ids WHERE state = 'reserved' AND run IN"
                     " (SELECT id FROM runs WHERE line = ? AND plan_file = ?)"_s,
                     {text(line), text(planFile)});
}

// A reservation made exactly at "before" stays. A run that is still working can lose its pair
// here; give() then inserts it anew, unless another run was quicker. Returns the number of pairs
// released.
int IdPairs::releaseStale(const QDateTime& before)
{
    return m_connection
        .run(u"DELETE FROM ids WHERE state = 'reserved' AND time < ?"_s, {storedTime(before)})
        .numRowsAffected();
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
    // Kept wider than 16 bits so that a full range ending at FFFF steps to 10000 and fails the
    // test below instead of wrapping to 0. With a range from 0010 and 0010, 0011 and 0013 used, it
    // climbs to 0012 and stops at 0013. The walk needs the sorted order.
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
