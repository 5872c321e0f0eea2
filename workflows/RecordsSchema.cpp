#include "workflows/RecordsSchema.h"

#include "workflows/RecordsConnection.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Version 1: runs of a batch; the (network, module) ID pairs, each reserved by a run or given,
// one row a pair whatever line asks; and the records of every module tried.
QStringList firstVersion(const RecordsDialect& dialect)
{
    return {
        u"CREATE TABLE runs (id "_s + dialect.keyColumn +
            u", line TEXT NOT NULL, plan_file TEXT NOT NULL, started TEXT NOT NULL)"_s,
        u"CREATE INDEX runs_by_line_plan ON runs (line, plan_file)"_s,
        u"CREATE TABLE ids (network_id TEXT NOT NULL, module_id TEXT NOT NULL,"
        " state TEXT NOT NULL CHECK (state IN ('reserved', 'given')),"
        " run BIGINT NOT NULL REFERENCES runs (id), line TEXT NOT NULL, time TEXT NOT NULL,"
        " PRIMARY KEY (network_id, module_id))"_s,
        u"CREATE INDEX ids_by_run ON ids (run, state)"_s,
        u"CREATE INDEX ids_by_state_time ON ids (state, time)"_s,
        u"CREATE TABLE records (id "_s + dialect.keyColumn +
            u", run BIGINT NOT NULL REFERENCES runs (id), time TEXT NOT NULL,"
            " line TEXT NOT NULL, port TEXT NOT NULL, plan_file TEXT NOT NULL,"
            " plan_line INTEGER NOT NULL, network_id TEXT NOT NULL, module_id TEXT NOT NULL,"
            " settings TEXT NOT NULL, version TEXT NOT NULL, settings_before TEXT NOT NULL,"
            " settings_after TEXT NOT NULL, result TEXT NOT NULL, detail TEXT NOT NULL)"_s,
        u"CREATE INDEX records_by_module ON records (module_id, network_id)"_s,
        u"CREATE INDEX records_by_time ON records (time)"_s,
        u"CREATE INDEX records_by_line ON records (line, time)"_s,
        u"CREATE INDEX records_by_result ON records (result)"_s,
    };
}

// The statements that move a store from version n to n + 1, at index n. Only ever appended to:
// a store made by an older program is moved forward through every step after its own.
QList<QStringList> migrations(const RecordsDialect& dialect)
{
    return {firstVersion(dialect)};
}

int storedVersion(RecordsConnection& connection)
{
    if (!connection.run(connection.dialect().versionTableQuery).next())
        return 0;
    return RecordsSchema::version(connection);
}

} // namespace

namespace RecordsSchema {

int knownVersion()
{
    return int(migrations(RecordsDialect()).size());
}

int migrate(RecordsConnection& connection)
{
    return connection.write([&] {
        if (!connection.dialect().migrationLock.isEmpty())
            connection.run(connection.dialect().migrationLock);
        const int stored = storedVersion(connection);
        const int known = knownVersion();
        if (stored > known)
            connection.fail(QCoreApplication::translate("RecordsStore",
                                                        "它的格式版本为 %1，本程序只认识到版本 %2，"
                                                        "请使用更新的程序")
                                .arg(stored)
                                .arg(known));
        if (stored == 0) {
            connection.run(u"CREATE TABLE schema_version (version INTEGER NOT NULL)"_s);
            connection.run(u"INSERT INTO schema_version (version) VALUES (0)"_s);
        }
        const QList<QStringList> steps = migrations(connection.dialect());
        for (int step = stored; step < known; ++step) {
            for (const QString& statement : steps.at(step))
                connection.run(statement);
        }
        // Written even when there was nothing to move: a store that cannot be written is told
        // now, before the first module is set, not after.
        connection.run(u"UPDATE schema_version SET version = ?"_s, {known});
        return known;
    });
}

int version(RecordsConnection& connection)
{
    QSqlQuery query = connection.run(u"SELECT version FROM schema_version"_s);
    if (!query.next())
        connection.fail(QCoreApplication::translate("RecordsStore", "schema_version 表中没有版本"));
    return query.value(0).toInt();
}

} // namespace RecordsSchema
