#pragma once

#include "workflows/RecordsStore.h"

#include <QDateTime>
#include <QString>

#include <optional>

class RecordsConnection;

// A run of a batch as the store knows it.
struct StoredRun {
    qlonglong id = 0;
    QString line;
};

// The (network ID, module ID) pairs of the records store, one row each under the primary key: a
// pair is reserved by a run or given, and whichever line inserts it first has it. Every call is
// part of the caller's transaction.
class IdPairs {
public:
    struct Holder {
        bool given = false;
        qlonglong run = 0;
        QString line;
        QDateTime since;
    };

    explicit IdPairs(RecordsConnection& connection)
        : m_connection(connection)
    {
    }

    std::optional<Holder> holderOf(const QString& networkId, const QString& moduleId);
    // False when another line has the pair: it inserted it first.
    bool reserve(const StoredRun& run, const QString& networkId, const QString& moduleId,
                 const QDateTime& time);
    void takeOver(const StoredRun& run, const QString& networkId, const QString& moduleId,
                  const QDateTime& time);
    // Refused (a WorkflowError) when another run has the pair.
    void give(const StoredRun& run, const QString& networkId, const QString& moduleId,
              const QDateTime& time);
    void release(const StoredRun& run, const QString& networkId, const QString& moduleId);
    void releaseRun(const StoredRun& run);
    void releaseRunsOf(const QString& line, const QString& planFile);
    int releaseStale(const QDateTime& before);
    // The lowest ID of the range that no row of the network holds.
    std::optional<quint16> lowestFree(const QString& networkId, IdRange range);

private:
    RecordsConnection& m_connection;
};

// An ID as the store keeps it: four hex digits, upper case.
QString idText(uint id);
