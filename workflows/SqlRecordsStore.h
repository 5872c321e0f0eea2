#pragma once

#include "workflows/IdPairs.h"
#include "workflows/RecordsConnection.h"
#include "workflows/RecordsStore.h"

// The records store on SQLite or PostgreSQL through Qt SQL: each call one transaction on the
// store's own connection; who has an ID is decided by the ID pairs' primary key.
class SqlRecordsStore final : public RecordsStore {
public:
    explicit SqlRecordsStore(const RecordsAddress& address);

    const RecordsAddress& address() const override { return m_connection.address(); }
    QString beginRun(const QString& line, const QString& planFile) override;
    Reservation reserve(const QString& run, const QString& networkId, const QString& moduleId,
                        bool carried) override;
    std::optional<QString> reserveLowestFree(const QString& run, const QString& networkId,
                                             IdRange range) override;
    void record(const QString& run, const ProductionRecord& record) override;
    void releaseRun(const QString& run) override;
    int releaseStale(const QDateTime& before) override;
    QList<ProductionRecord> find(const QString& moduleId,
                                 const std::optional<QString>& networkId) override;
    QList<ProductionRecord> list(const RecordFilter& filter) override;
    int schemaVersion() override;

private:
    StoredRun runOf(const QString& run);
    QList<ProductionRecord> records(const QString& condition, const QVariantList& values);
    [[noreturn]] void failRacing();

    RecordsConnection m_connection;
    IdPairs m_pairs{m_connection};
};
