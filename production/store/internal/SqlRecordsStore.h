/*
 * Implements the RecordsStore interface over one SQL connection. A caller gets a run's number from
 * beginRun and hands it back as text to reserve, mark, record and finally end that run. Lookups,
 * listings and settlements need no open run. Pair state is left to IdPairs, which works on the
 * same connection and so takes part in the transactions opened here.
 */
#pragma once

#include "production/store/internal/IdPairs.h"
#include "production/store/internal/RecordsConnection.h"
#include "production/store/RecordsStore.h"

// The records store on SQLite or PostgreSQL through Qt SQL: each call one transaction on the
// store's own connection; who has an ID is decided by the ID pairs' primary key.
class SqlRecordsStore final : public RecordsStore {
public:
    SqlRecordsStore(const RecordsAddress& address, Access access);

    const RecordsAddress& address() const override { return m_connection.address(); }
    QString beginRun(const RunInfo& run) override;
    void endRun(const QString& run) override;
    Resumption resume(const QString& run) override;
    Reservation reserve(const QString& run, const QString& networkId, const QString& moduleId,
                        bool carried) override;
    std::optional<QString> reserveLowestFree(const QString& run, const QString& networkId,
                                             IdRange range) override;
    bool markSending(const QString& run, const SetIntent& intent) override;
    void record(const QString& run, const ProductionRecord& record) override;
    int releaseStale(const QDateTime& before) override;
    std::optional<PairHolding> holding(const QString& networkId, const QString& moduleId,
                                       const QString& run) override;
    QList<PairHolding> pairs(const QString& moduleId,
                             const std::optional<QString>& networkId) override;
    void settle(const PairHolding& pair, Settlement settlement, const QString& line,
                const QString& operatorName) override;
    QList<ProductionRecord> find(const QString& moduleId,
                                 const std::optional<QString>& networkId) override;
    QList<ProductionRecord> list(const RecordFilter& filter) override;
    int schemaVersion() override;

private:
    StoredRun runOf(const QString& run);
    // Expects the caller's write to be open already: beginRun and settle both call it from inside
    // theirs.
    qlonglong insertRun(const RunInfo& run);
    void insertRecord(qlonglong run, const ProductionRecord& record);
    QList<ProductionRecord> records(const QString& condition, const QVariantList& values);
    [[noreturn]] void failRacing();

    // Must stay declared before m_pairs, which is built from it: members are initialised in this
    // order and destroyed in reverse, so the connection is there for the whole life of the pairs.
    RecordsConnection m_connection;
    IdPairs m_pairs{m_connection};
};
