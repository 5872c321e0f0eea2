#pragma once

#include "production/store/RecordsStore.h"

#include <QDateTime>
#include <QString>

#include <optional>

class RecordsConnection;

// A run of a batch as the store knows it.
struct StoredRun {
    qlonglong id = 0;
    QString line = {};
    QString reportFile = {}; // empty: a run of no report, which shares its pairs with no other run
};

// The (network ID, module ID) pairs of the records store, one row each under the primary key: a
// pair is reserved, in doubt, given or scrapped, and whichever line inserts it first has it. The
// runs of one batch (one line, one report) hold their pairs together: a run that resumes a batch,
// or writes its missed records, settles what an earlier one left. Every call is part of the
// caller's transaction.
class IdPairs {
public:
    struct Holder {
        PairState state = PairState::Reserved;
        qlonglong run = 0;
        QString line;
        QDateTime since;
        QString port;
        int planLine = 0;
        QString settings;
    };

    explicit IdPairs(RecordsConnection& connection)
        : m_connection(connection)
    {
    }

    std::optional<Holder> holderOf(const QString& networkId, const QString& moduleId);
    // The run, or another of its batch, holds the pair.
    bool heldByBatch(const StoredRun& run, const Holder& holder);
    // False when another line has the pair: it inserted it first.
    bool reserve(const StoredRun& run, const QString& networkId, const QString& moduleId,
                 const QDateTime& time);
    void takeOver(const StoredRun& run, const QString& networkId, const QString& moduleId,
                  const QDateTime& time);
    // False when the run holds the pair no more.
    bool markSending(const StoredRun& run, const SetIntent& intent, const QDateTime& time);
    // Refused (a WorkflowError) when another batch has the pair.
    void give(const StoredRun& run, const QString& networkId, const QString& moduleId,
              const QDateTime& time);
    // A pair the batch held that no module carries, proved by its read-back.
    void release(const StoredRun& run, const QString& networkId, const QString& moduleId);
    // The batch's pairs in doubt stay so, now the run's; those never sent are released.
    Resumption resume(const StoredRun& run);
    void releaseReservations(const StoredRun& run);
    int releaseStale(const QDateTime& before);
    QList<PairHolding> pairs(const QString& moduleId, const std::optional<QString>& networkId);
    // False when the pair is not in doubt.
    bool settle(const QString& networkId, const QString& moduleId, Settlement settlement);
    // The lowest ID of the range that no row of the network holds.
    std::optional<quint16> lowestFree(const QString& networkId, IdRange range);

private:
    QList<PairHolding> holdings(const QString& condition, const QVariantList& values);

    RecordsConnection& m_connection;
};

// An ID as the store keeps it: four hex digits, upper case.
QString idText(uint id);
PairHolding holdingOf(const QString& networkId, const QString& moduleId,
                      const IdPairs::Holder& holder);
