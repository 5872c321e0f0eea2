#include "production/store/internal/RecordsSchema.h"

#include "common/PrintableText.h"
#include "production/store/internal/RecordsConnection.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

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

// Version 2: a run knows its plan, its report, the program and who ran it, and when it ended;
// a pair may be in doubt (its set frame went out, unproved) or scrapped, and keeps where its frame
// went and what it set; a record keeps its settings decoded, its detail's words for any language
// and who ran it; PostgreSQL keeps times as timestamps.
QStringList secondVersion(const RecordsDialect& dialect)
{
    const QString time = dialect.timeType;
    QStringList statements{
        u"ALTER TABLE runs ADD COLUMN report_file TEXT NOT NULL DEFAULT ''"_s,
        // Version 1 named a run by its report, in the plan's column.
        u"UPDATE runs SET report_file = plan_file, plan_file = ''"_s,
        u"ALTER TABLE runs ADD COLUMN program_version TEXT NOT NULL DEFAULT ''"_s,
        u"ALTER TABLE runs ADD COLUMN operator TEXT NOT NULL DEFAULT ''"_s,
        u"ALTER TABLE runs ADD COLUMN ended "_s + time,
        u"CREATE INDEX runs_by_line_report ON runs (line, report_file)"_s,
        u"CREATE TABLE ids_v2 (network_id TEXT NOT NULL, module_id TEXT NOT NULL,"
        " state TEXT NOT NULL CHECK (state IN ('reserved', 'in-doubt', 'given', 'scrapped')),"
        " run BIGINT NOT NULL REFERENCES runs (id), line TEXT NOT NULL, time "_s +
            time +
            u" NOT NULL, port TEXT NOT NULL DEFAULT '', plan_line INTEGER NOT NULL DEFAULT 0,"
            " settings TEXT NOT NULL DEFAULT '', PRIMARY KEY (network_id, module_id))"_s,
        u"INSERT INTO ids_v2 (network_id, module_id, state, run, line, time)"
        " SELECT network_id, module_id, state, run, line, CAST(time AS "_s +
            time + u") FROM ids"_s,
        u"DROP TABLE ids"_s,
        u"ALTER TABLE ids_v2 RENAME TO ids"_s,
        u"CREATE INDEX ids_by_run ON ids (run, state)"_s,
        u"CREATE INDEX ids_by_state_time ON ids (state, time)"_s,
        u"ALTER TABLE records ADD COLUMN channel INTEGER"_s,
        u"ALTER TABLE records ADD COLUMN power INTEGER"_s,
        u"ALTER TABLE records ADD COLUMN module_speed INTEGER"_s,
        u"ALTER TABLE records ADD COLUMN detail_words TEXT NOT NULL DEFAULT ''"_s,
        u"ALTER TABLE records ADD COLUMN operator TEXT NOT NULL DEFAULT ''"_s,
    };
    if (time != u"TEXT") {
        for (const auto& [table, column] :
             {std::pair{u"runs"_s, u"started"_s}, std::pair{u"records"_s, u"time"_s}})
            statements.append(u"ALTER TABLE "_s + table + u" ALTER COLUMN "_s + column +
                              u" TYPE "_s + time + u" USING CAST("_s + column + u" AS "_s + time +
                              u")"_s);
    }
    return statements;
}

// The statements that move a store from version n to n + 1, at index n. Only ever appended to:
// a store made by an older program is moved forward through every step after its own.
QList<QStringList> migrations(const RecordsDialect& dialect)
{
    return {firstVersion(dialect), secondVersion(dialect)};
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

int migrate(RecordsConnection& connection, RecordsStore::Access access)
{
    if (access == RecordsStore::Access::Read) {
        const int stored = storedVersion(connection);
        if (stored == knownVersion())
            return stored;
    }
    return connection.write([&] {
        if (!connection.dialect().migrationLock.isEmpty())
            connection.run(connection.dialect().migrationLock);
        const int stored = storedVersion(connection);
        const int known = knownVersion();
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

// Anything but a version this program made, or one it can move forward, is refused as it is
// found: a store of another program, or one that was changed by hand, is left untouched.
int version(RecordsConnection& connection)
{
    QSqlQuery query = connection.run(u"SELECT CAST(version AS TEXT) FROM schema_version"_s);
    if (!query.next())
        connection.fail(QCoreApplication::translate("RecordsStore", "schema_version 表中没有版本"));
    const QString found = query.value(0).toString();
    bool number = false;
    const int stored = found.toInt(&number);
    const int known = knownVersion();
    if (!number || stored < 0)
        connection.fail(
            QCoreApplication::translate("RecordsStore", "它的格式版本“%1”不是本程序所写的版本")
                .arg(printable(found)));
    if (stored > known)
        connection.fail(QCoreApplication::translate("RecordsStore",
                                                    "它的格式版本为 %1，本程序只认识到版本 %2，"
                                                    "请使用更新的程序")
                            .arg(stored)
                            .arg(known));
    if (query.next())
        connection.fail(
            QCoreApplication::translate("RecordsStore", "schema_version 表中有不止一个版本"));
    return stored;
}

} // namespace RecordsSchema
