#include "WorkflowFailure.h"
#include "common/WorkflowError.h"
#include "production/store/RecordsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <array>
#include <functional>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

const QString kPlan = u"plan.csv"_s;
const QString kNetwork = u"1234"_s;
const QDateTime kTime(QDate(2024, 5, 1), QTime(8, 9, 10, 123), Qt::UTC);

RecordsAddress sqliteAt(const QString& path)
{
    RecordsAddress address;
    address.kind = RecordsAddress::Kind::Sqlite;
    address.path = path;
    return address;
}

QString parametersText(const RecordsAddress& address)
{
    QStringList pairs;
    for (const auto& [key, value] : address.parameters)
        pairs.append(key + u'=' + value);
    return pairs.join(u';');
}

QString idText(uint id)
{
    return QString::number(id, 16).rightJustified(4, u'0').toUpper();
}

ProductionRecord recordOf(const QString& line, const QString& moduleId, const QString& result,
                          const QDateTime& time = kTime)
{
    ProductionRecord record;
    record.time = time;
    record.line = line;
    record.port = u"/dev/ttyUSB0"_s;
    record.planFile = kPlan;
    record.planLine = 2;
    record.networkId = kNetwork;
    record.moduleId = moduleId;
    record.result = result;
    return record;
}

// A connection of the test's own to a store's SQLite file, to read or change what the store
// itself never would.
class RawSqlite {
public:
    explicit RawSqlite(const QString& path)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, kName);
        database.setDatabaseName(path);
        database.open();
    }
    ~RawSqlite()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    QVariant value(const QString& statement) const
    {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        return query.exec(statement) && query.next() ? query.value(0) : QVariant();
    }
    bool run(const QString& statement) const
    {
        return QSqlQuery(QSqlDatabase::database(kName, false)).exec(statement);
    }
    QStringList tables() const { return QSqlDatabase::database(kName, false).tables(); }

private:
    inline static const QString kName = u"test-raw"_s;
};

// One store in a fresh folder, and the runs of three lines on one plan.
struct Lines {
    QTemporaryDir folder;
    std::unique_ptr<RecordsStore> store = RecordsStore::open(sqliteAt(folder.filePath(u"r.db"_s)));
    QHash<QString, QString> runs{{u"A"_s, store->beginRun(u"L1"_s, kPlan)},
                                 {u"B"_s, store->beginRun(u"L2"_s, kPlan)},
                                 {u"C"_s, store->beginRun(u"L3"_s, kPlan)}};
};

} // namespace

class TestRecordsStore : public QObject {
    Q_OBJECT

private slots:
    void addressParsed_data();
    void addressParsed();
    void addressRefused_data();
    void addressRefused();
    void addressChosen_data();
    void addressChosen();

    void schemaMadeAndKept();
    void aStoreOfTheFirstVersionIsMovedForward();
    void aVersionNeverMadeIsRefused_data();
    void aVersionNeverMadeIsRefused();
    void readingWritesNothing();
    void unwritableStore_data();
    void unwritableStore();
    void passwordNeverShown_data();
    void passwordNeverShown();

    void reservations_data();
    void reservations();
    void resumeSettlesWhatTheBatchLeft_data();
    void resumeSettlesWhatTheBatchLeft();
    void settleRecordsWhoAndWhen();
    void lowestFree_data();
    void lowestFree();
    void twoLinesNeverShareAnId();

    void recordKeptWhole();
    void list_data();
    void list();
};

void TestRecordsStore::addressParsed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("shown");

    const int none = int(RecordsAddress::Kind::None);
    const int sqlite = int(RecordsAddress::Kind::Sqlite);
    const int postgresql = int(RecordsAddress::Kind::Postgresql);
    QTest::newRow("none") << u"none"_s << none << u""_s << u""_s << u""_s << u""_s << 0 << u""_s
                          << u""_s << u"none"_s;
    QTest::newRow("sqlite, a relative path as it is")
        << u"sqlite:records/q.db"_s << sqlite << u"records/q.db"_s << u""_s << u""_s << u""_s << 0
        << u""_s << u""_s << u"sqlite:records/q.db"_s;
    QTest::newRow("every part")
        << u"postgresql://fitter:s3cret@db.example:5433/quilmar?sslmode=require&connect_timeout=5"_s
        << postgresql << u""_s << u"fitter"_s << u"s3cret"_s << u"db.example"_s << 5433
        << u"quilmar"_s << u"sslmode=require;connect_timeout=5"_s
        << u"postgresql://fitter:***@db.example:5433/quilmar?sslmode=require&connect_timeout=5"_s;
    QTest::newRow("short scheme, only a database")
        << u"postgres:///quilmar"_s << postgresql << u""_s << u""_s << u""_s << u""_s << 0
        << u"quilmar"_s << u""_s << u"postgresql:///quilmar"_s;
    QTest::newRow("nothing: libpq's defaults")
        << u"postgresql://"_s << postgresql << u""_s << u""_s << u""_s << u""_s << 0 << u""_s
        << u""_s << u"postgresql://"_s;
    QTest::newRow("socket folder in the query")
        << u"postgresql://fitter@/quilmar?host=/run/postgresql&passfile=/etc/q/pgpass"_s
        << postgresql << u""_s << u"fitter"_s << u""_s << u"/run/postgresql"_s << 0 << u"quilmar"_s
        << u"passfile=/etc/q/pgpass"_s
        << u"postgresql://fitter@/quilmar?host=/run/postgresql&passfile=/etc/q/pgpass"_s;
    QTest::newRow("percent escapes everywhere")
        << u"postgresql://fit%40ter:p%40ss%3Aw%2Fd@%2Ftmp%2Fsock/line%20db?application_name=jig%261"_s
        << postgresql << u""_s << u"fit@ter"_s << u"p@ss:w/d"_s << u"/tmp/sock"_s << 0
        << u"line db"_s << u"application_name=jig&1"_s
        << u"postgresql://fit%40ter:***@/line%20db?host=/tmp/sock&application_name=jig%261"_s;
    QTest::newRow("UTF-8 escapes")
        << u"postgresql://%E6%B5%8B%E8%AF%95@db/q"_s << postgresql << u""_s << u"测试"_s << u""_s
        << u"db"_s << 0 << u"q"_s << u""_s << u"postgresql://测试@db/q"_s;
    QTest::newRow("IPv6 literal") << u"postgresql://[::1]:5432/quilmar"_s << postgresql << u""_s
                                  << u""_s << u""_s << u"::1"_s << 5432 << u"quilmar"_s << u""_s
                                  << u"postgresql://[::1]:5432/quilmar"_s;
    QTest::newRow("IPv6 literal with a zone")
        << u"postgresql://[fe80::1%25eth0]/quilmar"_s << postgresql << u""_s << u""_s << u""_s
        << u"fe80::1%eth0"_s << 0 << u"quilmar"_s << u""_s
        << u"postgresql://[fe80::1%25eth0]/quilmar"_s;
    QTest::newRow("user and password in the query")
        << u"postgresql://db/quilmar?user=fitter&password=s3cret&port=6000"_s << postgresql << u""_s
        << u"fitter"_s << u"s3cret"_s << u"db"_s << 6000 << u"quilmar"_s << u""_s
        << u"postgresql://fitter:***@db:6000/quilmar"_s;
}

void TestRecordsStore::addressParsed()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, parameters);
    QFETCH(QString, shown);

    const RecordsAddress address = RecordsAddress::parse(text);
    QCOMPARE(int(address.kind), kind);
    QCOMPARE(address.path, path);
    QCOMPARE(address.user, user);
    QCOMPARE(address.password, password);
    QCOMPARE(address.host, host);
    QCOMPARE(address.port, port);
    QCOMPARE(address.database, database);
    QCOMPARE(parametersText(address), parameters);
    QCOMPARE(address.shown(), shown);

    // What is shown reads back as the same address, its password masked.
    RecordsAddress again = RecordsAddress::parse(shown);
    QCOMPARE(again.password, password.isEmpty() ? QString() : u"***"_s);
    again.password = address.password;
    QCOMPARE(again.shown(), shown);
    QCOMPARE(again.host, address.host);
    QCOMPARE(again.user, address.user);
    QCOMPARE(again.database, address.database);
    QCOMPARE(parametersText(again), parametersText(address));
}

void TestRecordsStore::addressRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("secret");

    QTest::newRow("another database")
        << u"mysql://u:Pw9x@h/db"_s << u"mysql://u:***@h/db"_s << u"Pw9x"_s;
    QTest::newRow("a bare path") << u"/var/lib/q.db"_s << u"/var/lib/q.db"_s << u""_s;
    QTest::newRow("sqlite without a path") << u"sqlite:"_s << u"sqlite:"_s << u""_s;
    QTest::newRow("a store in memory") << u"sqlite::memory:"_s << u"sqlite::memory:"_s << u""_s;
    QTest::newRow("password without @host")
        << u"postgresql://fitter:Pw9x"_s << u"postgresql://fitter:***"_s << u"Pw9x"_s;
    QTest::newRow("unescaped / in a password")
        << u"postgresql://u:Pw/9x@db/q"_s << u"postgresql://u:***@db/q"_s << u"Pw"_s;
    QTest::newRow("port out of range")
        << u"postgresql://u:Pw9x@db:70000/q"_s << u"postgresql://u:***@db:70000/q"_s << u"Pw9x"_s;
    QTest::newRow("port not a number, password in the query")
        << u"postgresql://db:x1/q?password=Pw9x"_s << u"postgresql://db:***/q?password=***"_s
        << u"Pw9x"_s;
    QTest::newRow("bad escape") << u"postgresql://u:Pw%zz9x@db/q"_s << u"postgresql://u:***@db/q"_s
                                << u"Pw"_s;
    QTest::newRow("NUL escape") << u"postgresql://db/q?application_name=a%00"_s
                                << u"postgresql://db/q?application_name=a%00"_s << u""_s;
    QTest::newRow("parameter without =")
        << u"postgresql://db/q?sslmode"_s << u"postgresql://db/q?sslmode"_s << u""_s;
    QTest::newRow("IPv6 without ]")
        << u"postgresql://[::1/q"_s << u"postgresql://[::1/q"_s << u""_s;
    QTest::newRow("IPv6 then no port")
        << u"postgresql://[::1]x/q"_s << u"postgresql://[::1]x/q"_s << u""_s;
}

void TestRecordsStore::addressRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, secret);

    const QString message = failure(FailureKind::Input, [&] { RecordsAddress::parse(text); });
    QVERIFY2(message.contains(shown), qPrintable(message));
    if (!secret.isEmpty())
        QVERIFY2(!message.contains(secret), qPrintable(message));
}

void TestRecordsStore::addressChosen_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment"); // "-": unset
    QTest::addColumn<QString>("shown");

    QTest::newRow("option first") << u"sqlite:a.db"_s << u"sqlite:b.db"_s << u"sqlite:a.db"_s;
    QTest::newRow("environment without option")
        << u""_s << u"postgresql://db/q"_s << u"postgresql://db/q"_s;
    QTest::newRow("empty environment is unset") << u""_s << u""_s << u"sqlite:/data/r.db"_s;
    QTest::newRow("default") << u""_s << u"-"_s << u"sqlite:/data/r.db"_s;
}

void TestRecordsStore::addressChosen()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, shown);

    QProcessEnvironment variables;
    if (environment != u"-")
        variables.insert(u"QUILMAR_RECORDS"_s, environment);
    QCOMPARE(recordsAddressFrom(option, variables, u"/data/r.db"_s).shown(), shown);
}

void TestRecordsStore::schemaMadeAndKept()
{
    QTemporaryDir folder;
    // The default store's folder is made; one the operator names must be there.
    RecordsAddress address = sqliteAt(folder.filePath(u"new/folder/records.db"_s));
    address.madeWhereNeeded = true;
    QString firstRun;
    {
        const auto store = RecordsStore::open(address);
        QCOMPARE(store->schemaVersion(), 2);
        firstRun = store->beginRun(u"L1"_s, kPlan);
        QCOMPARE(store->reserve(firstRun, kNetwork, u"0001"_s).outcome,
                 Reservation::Outcome::Reserved);
        store->record(firstRun, recordOf(u"L1"_s, u"0002"_s, u"ok"_s));
    }
    {
        const RawSqlite raw(address.path);
        for (const QString& table : {u"schema_version"_s, u"runs"_s, u"ids"_s, u"records"_s})
            QVERIFY2(raw.tables().contains(table), qPrintable(table));
        QCOMPARE(raw.value(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    }
    const auto again = RecordsStore::open(sqliteAt(address.path));
    QCOMPARE(again->schemaVersion(), 2);
    QCOMPARE(again->find(u"0002"_s, std::nullopt).size(), 1);
    const QString laterRun = again->beginRun(u"L2"_s, kPlan);
    QVERIFY(laterRun != firstRun);
    for (const QString& id : {u"0001"_s, u"0002"_s}) {
        const Reservation taken = again->reserve(laterRun, kNetwork, id);
        QCOMPARE(taken.outcome, Reservation::Outcome::Taken);
        QCOMPARE(taken.byLine, u"L1"_s);
    }
}

// A store the last program made: its runs named their report where the plan goes now, and its
// pairs were reserved or given. Everything it held reads as it did, and its IDs stay taken.
void TestRecordsStore::aStoreOfTheFirstVersionIsMovedForward()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"v1.db"_s);
    {
        const RawSqlite raw(path);
        for (
            const QString& statement :
            {u"CREATE TABLE schema_version (version INTEGER NOT NULL)"_s,
             u"INSERT INTO schema_version VALUES (1)"_s,
             u"CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT NOT NULL,"
             " plan_file TEXT NOT NULL, started TEXT NOT NULL)"_s,
             u"CREATE TABLE ids (network_id TEXT NOT NULL, module_id TEXT NOT NULL,"
             " state TEXT NOT NULL CHECK (state IN ('reserved', 'given')),"
             " run BIGINT NOT NULL REFERENCES runs (id), line TEXT NOT NULL, time TEXT NOT NULL,"
             " PRIMARY KEY (network_id, module_id))"_s,
             u"CREATE INDEX ids_by_run ON ids (run, state)"_s,
             u"CREATE INDEX ids_by_state_time ON ids (state, time)"_s,
             u"CREATE TABLE records (id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " run BIGINT NOT NULL REFERENCES runs (id), time TEXT NOT NULL, line TEXT NOT NULL,"
             " port TEXT NOT NULL, plan_file TEXT NOT NULL, plan_line INTEGER NOT NULL,"
             " network_id TEXT NOT NULL, module_id TEXT NOT NULL, settings TEXT NOT NULL,"
             " version TEXT NOT NULL, settings_before TEXT NOT NULL,"
             " settings_after TEXT NOT NULL, result TEXT NOT NULL, detail TEXT NOT NULL)"_s,
             u"INSERT INTO runs VALUES (1, 'L1', '/work/report.csv', '2024-05-01T08:00:00.000Z')"_s,
             u"INSERT INTO ids VALUES ('1234', '0001', 'reserved', 1, 'L1',"
             " '2024-05-01T08:00:01.000Z')"_s,
             u"INSERT INTO ids VALUES ('1234', '0002', 'given', 1, 'L1',"
             " '2024-05-01T08:00:02.000Z')"_s,
             u"INSERT INTO records (run, time, line, port, plan_file, plan_line, network_id,"
             " module_id, settings, version, settings_before, settings_after, result, detail)"
             " VALUES (1, '2024-05-01T08:00:02.000Z', 'L1', 'COM1', 'plan.csv', 3, '1234',"
             " '0002', '', '1.05', '', '', 'ok', '')"_s})
            QVERIFY2(raw.run(statement), qPrintable(statement));
    }
    const auto store = RecordsStore::open(sqliteAt(path));
    QCOMPARE(store->schemaVersion(), 2);
    QCOMPARE(store->find(u"0002"_s, std::nullopt).size(), 1);
    QCOMPARE(store->find(u"0002"_s, std::nullopt).first().planLine, 3);
    const std::optional<PairHolding> given = store->holding(kNetwork, u"0002"_s);
    QVERIFY(given && given->state == PairState::Given);
    QCOMPARE(given->since, QDateTime(QDate(2024, 5, 1), QTime(8, 0, 2), Qt::UTC));
    // The dead run of that report, resumed: what it reserved and never sent is free again.
    const QString resumed = store->beginRun(u"L1"_s, u"/work/report.csv"_s);
    QCOMPARE(store->resume(resumed).released.size(), 1);
    QCOMPARE(store->reserve(resumed, kNetwork, u"0002"_s).outcome, Reservation::Outcome::Taken);
    QCOMPARE(RawSqlite(path).value(u"SELECT report_file FROM runs WHERE id = 1"_s).toString(),
             u"/work/report.csv"_s);
}

// Anything but a version this program made is refused as it is found, and the store left alone.
void TestRecordsStore::aVersionNeverMadeIsRefused_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("named");
    QTest::newRow("newer") << u"7"_s << u"7"_s;
    QTest::newRow("negative") << u"-1"_s << u"-1"_s;
    QTest::newRow("text") << u"'two'"_s << u"two"_s;
    QTest::newRow("a fraction") << u"1.5"_s << u"1.5"_s;
}

void TestRecordsStore::aVersionNeverMadeIsRefused()
{
    QFETCH(QString, version);
    QFETCH(QString, named);
    QTemporaryDir folder;
    const RecordsAddress address = sqliteAt(folder.filePath(u"r.db"_s));
    RecordsStore::open(address);
    QVERIFY(RawSqlite(address.path).run(u"UPDATE schema_version SET version = "_s + version));

    for (const auto access : {RecordsStore::Access::Write, RecordsStore::Access::Read}) {
        const QString message =
            failure(FailureKind::File, [&] { RecordsStore::open(address, access); });
        QVERIFY2(message.contains(address.shown()) && message.contains(named), qPrintable(message));
    }
    QCOMPARE(RawSqlite(address.path).value(u"SELECT version FROM schema_version"_s).toString(),
             named);
    QVERIFY(RawSqlite(address.path).tables().contains(u"records"_s));
}

// A store opened to be read is not written to, and may be a file nobody may write.
void TestRecordsStore::readingWritesNothing()
{
    QTemporaryDir folder;
    const RecordsAddress address = sqliteAt(folder.filePath(u"r.db"_s));
    {
        const auto store = RecordsStore::open(address);
        store->record(store->beginRun(u"L1"_s, kPlan), recordOf(u"L1"_s, u"0002"_s, u"ok"_s));
    }
    QFile::setPermissions(address.path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const auto cleanup = qScopeGuard([&] {
        QFile::setPermissions(address.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    if (QFileInfo(address.path).isWritable())
        QSKIP("the file stays writable for this user (root)");
    const auto store = RecordsStore::open(address, RecordsStore::Access::Read);
    QCOMPARE(store->find(u"0002"_s, std::nullopt).size(), 1);
    QVERIFY(!failure(FailureKind::File, [&] { RecordsStore::open(address); }).isEmpty());
    // A store that is not there is not made by a look.
    const RecordsAddress missing = sqliteAt(folder.filePath(u"missing.db"_s));
    QVERIFY(!failure(FailureKind::File, [&] {
                 RecordsStore::open(missing, RecordsStore::Access::Read);
             }).isEmpty());
    QVERIFY(!QFileInfo::exists(missing.path));
}

void TestRecordsStore::unwritableStore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file"); // what is at `name`'s first part

    QTest::newRow("its folder is a file") << u"plain/r.db"_s << QByteArray("text");
    QTest::newRow("a folder that is not there") << u"absent/r.db"_s << QByteArray("text");
    QTest::newRow("it is a folder") << u"folder"_s << QByteArray();
    QTest::newRow("not a database") << u"plain"_s << QByteArray("not a database, just text\n");
}

void TestRecordsStore::unwritableStore()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);

    QTemporaryDir folder;
    if (file.isNull()) {
        QVERIFY(QDir(folder.path()).mkdir(name));
    } else {
        QFile plain(folder.filePath(u"plain"_s));
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write(file) == file.size());
    }
    const RecordsAddress address = sqliteAt(folder.filePath(name));
    const QString message = failure(FailureKind::File, [&] { RecordsStore::open(address); });
    QVERIFY2(message.contains(address.shown()), qPrintable(message));
    QVERIFY(!QFileInfo::exists(folder.filePath(u"absent"_s)));
}

void TestRecordsStore::passwordNeverShown_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("in the address") << u"postgresql://fitter:Pw9x%3Bq@/quilmar?host=%1"_s;
    QTest::newRow("in the query")
        << u"postgresql:///quilmar?host=%1&user=fitter&password=Pw9x%3Bq&connect_timeout=3"_s;
}

void TestRecordsStore::passwordNeverShown()
{
    QFETCH(QString, form);
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s))
        QSKIP("this build has no PostgreSQL driver");

    // A socket folder where no server listens: libpq is refused at once.
    QTemporaryDir sockets;
    const QString socket = QString::fromLatin1(QUrl::toPercentEncoding(sockets.path()));
    const RecordsAddress address = RecordsAddress::parse(form.arg(socket));
    QCOMPARE(address.password, u"Pw9x;q"_s);
    const QString message = failure(FailureKind::File, [&] { RecordsStore::open(address); });
    QVERIFY2(message.contains(address.shown()) && message.contains(sockets.path()),
             qPrintable(message));
    QVERIFY2(!message.contains(u"Pw9x"_s), qPrintable(message));
}

void TestRecordsStore::reservations_data()
{
    // Steps: "RUN reserve|carry ID reserved|taken LINE", "RUN send ID [refused]" (its set frame
    // about to go out), "RUN ok|failed|rework|taken|in-doubt ID", "RUN ok ID refused", "RUN end",
    // "stale earlier|later COUNT", "settle ID scrapped|free|refused". Runs A, B, C are lines L1,
    // L2, L3; IDs are on network 1234 unless written NETWORK/ID.
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("the run that holds a pair reserves it again")
        << QStringList{u"A reserve 0001 reserved"_s, u"A reserve 0001 reserved"_s};
    QTest::newRow("another run is told who holds it")
        << QStringList{u"A reserve 0001 reserved"_s, u"B reserve 0001 taken L1"_s};
    QTest::newRow("the same ID on another network is another pair")
        << QStringList{u"A reserve 0001 reserved"_s, u"B reserve 5678/0001 reserved"_s};
    QTest::newRow("a carried pair is taken over") << QStringList{
        u"A reserve 0001 reserved"_s, u"B carry 0001 reserved"_s, u"A reserve 0001 taken L2"_s};
    QTest::newRow("ok gives: taken even for its own run")
        << QStringList{u"A reserve 0001 reserved"_s, u"A send 0001"_s, u"A ok 0001"_s,
                       u"A reserve 0001 taken L1"_s, u"B reserve 0001 taken L1"_s};
    QTest::newRow("failed, proved by a read-back, releases")
        << QStringList{u"A reserve 0001 reserved"_s, u"A send 0001"_s, u"A failed 0001"_s,
                       u"B reserve 0001 reserved"_s};
    QTest::newRow("sent and unproved, a pair stays in doubt")
        << QStringList{u"A reserve 0001 reserved"_s, u"A send 0001"_s,
                       u"A in-doubt 0001"_s,         u"A end"_s,
                       u"stale later 0"_s,           u"B reserve 0001 taken L1"_s};
    QTest::newRow("taken leaves the pair as it is") << QStringList{
        u"A reserve 0001 reserved"_s, u"B taken 0001"_s, u"C reserve 0001 taken L1"_s};
    QTest::newRow("re-work gives the carried pair to its new run")
        << QStringList{u"A reserve 0001 reserved"_s, u"A ok 0001"_s,
                       u"B carry 0001 reserved"_s,   u"B send 0001"_s,
                       u"B rework 0001"_s,           u"C reserve 0001 taken L2"_s};
    QTest::newRow("a failed re-work leaves a given pair given")
        << QStringList{u"A reserve 0001 reserved"_s, u"A ok 0001"_s,
                       u"B carry 0001 reserved"_s,   u"B send 0001"_s,
                       u"B failed 0001"_s,           u"C reserve 0001 taken L2"_s};
    QTest::newRow("the module in doubt, carried back, is re-worked and given")
        << QStringList{u"A reserve 0001 reserved"_s, u"A send 0001"_s,        u"A in-doubt 0001"_s,
                       u"B carry 0001 reserved"_s,   u"B send 0001"_s,        u"B rework 0001"_s,
                       u"C reserve 0001 taken L2"_s, u"settle 0001 refused"_s};
    QTest::newRow("another run's failure releases nothing") << QStringList{
        u"A reserve 0001 reserved"_s, u"B failed 0001"_s, u"C reserve 0001 taken L1"_s};
    QTest::newRow("ok without a reservation gives a free pair")
        << QStringList{u"A ok 0001"_s, u"B reserve 0001 taken L1"_s};
    QTest::newRow("ok on a pair another run holds is refused and not kept") << QStringList{
        u"A reserve 0001 reserved"_s, u"B ok 0001 refused"_s, u"C reserve 0001 taken L1"_s};
    QTest::newRow("an ended run's reservations are free, its sent and given ones not")
        << QStringList{u"A reserve 0001 reserved"_s,
                       u"A reserve 0002 reserved"_s,
                       u"A ok 0002"_s,
                       u"A reserve 0003 reserved"_s,
                       u"A send 0003"_s,
                       u"A end"_s,
                       u"B reserve 0001 reserved"_s,
                       u"B reserve 0002 taken L1"_s,
                       u"B reserve 0003 taken L1"_s};
    QTest::newRow("stale reservations are released, never a pair sent or given")
        << QStringList{u"A reserve 0001 reserved"_s,
                       u"A ok 0001"_s,
                       u"B reserve 0002 reserved"_s,
                       u"B reserve 0004 reserved"_s,
                       u"B send 0004"_s,
                       u"stale earlier 0"_s,
                       u"C reserve 0002 taken L2"_s,
                       u"stale later 1"_s,
                       u"C reserve 0002 reserved"_s,
                       u"C reserve 0001 taken L1"_s,
                       u"C reserve 0004 taken L2"_s};
    QTest::newRow("released meanwhile, a pair's frame may not go out")
        << QStringList{u"A reserve 0001 reserved"_s, u"stale later 1"_s, u"A send 0001 refused"_s,
                       u"B reserve 0001 reserved"_s};
    QTest::newRow("settled free, a pair in doubt may be given again")
        << QStringList{u"A reserve 0001 reserved"_s, u"A send 0001"_s, u"settle 0001 free"_s,
                       u"B reserve 0001 reserved"_s};
    QTest::newRow("scrapped, never again, not even to a module that carries it")
        << QStringList{u"A reserve 0001 reserved"_s, u"A send 0001"_s, u"settle 0001 scrapped"_s,
                       u"B reserve 0001 taken L1"_s, u"B carry 0001 taken L1"_s};
    QTest::newRow("only a pair in doubt is settled")
        << QStringList{u"A reserve 0001 reserved"_s, u"settle 0001 refused"_s, u"A ok 0001"_s,
                       u"settle 0001 refused"_s, u"settle 0009 refused"_s};
}

void TestRecordsStore::reservations()
{
    QFETCH(QStringList, steps);

    Lines lines;
    RecordsStore& store = *lines.store;
    for (const QString& step : steps) {
        const QStringList words = step.split(u' ');
        const QString& action = words.at(1);
        if (words.at(0) == u"stale") {
            const qint64 offset = action == u"later" ? 3600 : -3600;
            QCOMPARE(store.releaseStale(QDateTime::currentDateTimeUtc().addSecs(offset)),
                     words.at(2).toInt());
            continue;
        }
        if (words.at(0) == u"settle") {
            PairHolding pair{.networkId = kNetwork, .moduleId = action};
            const Settlement how =
                words.at(2) == u"scrapped" ? Settlement::Scrapped : Settlement::Free;
            const QString refusal =
                failure(FailureKind::Input, [&] { store.settle(pair, how, u"L9"_s, u"fitter"_s); });
            QVERIFY2(refusal.isEmpty() == (words.at(2) != u"refused"), qPrintable(step));
            continue;
        }
        const QString run = lines.runs.value(words.at(0));
        if (action == u"end") {
            store.endRun(run);
            continue;
        }
        const QStringList pair = words.at(2).split(u'/');
        const QString network = pair.size() == 2 ? pair.at(0) : kNetwork;
        const QString id = pair.last();
        if (action == u"reserve" || action == u"carry") {
            const Reservation reservation = store.reserve(run, network, id, action == u"carry");
            const bool reserved = reservation.outcome == Reservation::Outcome::Reserved;
            QVERIFY2(reserved == (words.at(3) == u"reserved"), qPrintable(step));
            QVERIFY2(reservation.since.isValid(), qPrintable(step));
            if (!reserved)
                QCOMPARE(reservation.byLine, words.at(4));
            continue;
        }
        if (action == u"send") {
            const SetIntent intent{.networkId = network,
                                   .moduleId = id,
                                   .port = u"COM1"_s,
                                   .planLine = 2,
                                   .settings = u"AA 5A"_s};
            QVERIFY2(store.markSending(run, intent) == (words.value(3) != u"refused"),
                     qPrintable(step));
            continue;
        }
        ProductionRecord record =
            recordOf(u"L"_s + QString::number(words.at(0).at(0).unicode() - u'A' + 1), id, action);
        record.networkId = network;
        if (words.value(3) != u"refused") {
            store.record(run, record);
            continue;
        }
        QVERIFY2(!failure(FailureKind::File, [&] { store.record(run, record); }).isEmpty(),
                 qPrintable(step));
        QVERIFY(store.find(id, network).isEmpty());
    }
}

void TestRecordsStore::resumeSettlesWhatTheBatchLeft_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("resumed");

    QTest::newRow("same line and report: the batch resumed") << u"L1"_s << kPlan << true;
    QTest::newRow("same line, another report") << u"L1"_s << u"other.csv"_s << false;
    QTest::newRow("another line, same report") << u"L2"_s << kPlan << false;
}

// What the dead run reserved and never sent is free again; what it sent and never proved stays in
// doubt, now the resumed run's; what it gave stays given.
void TestRecordsStore::resumeSettlesWhatTheBatchLeft()
{
    QFETCH(QString, line);
    QFETCH(QString, report);
    QFETCH(bool, resumed);

    QTemporaryDir folder;
    const auto store = RecordsStore::open(sqliteAt(folder.filePath(u"r.db"_s)));
    const QString dead = store->beginRun(u"L1"_s, kPlan);
    for (const QString& id : {u"0001"_s, u"0002"_s, u"0003"_s})
        store->reserve(dead, kNetwork, id);
    for (const QString& id : {u"0002"_s, u"0003"_s})
        QVERIFY(store->markSending(dead, {kNetwork, id, u"COM2"_s, 7, u"AA 5A"_s}));
    store->record(dead, recordOf(u"L1"_s, u"0003"_s, u"ok"_s, kTime));

    const QString next = store->beginRun(line, report);
    const Resumption resumption = store->resume(next);
    QCOMPARE(resumption.released.size(), resumed ? 1 : 0);
    QCOMPARE(resumption.inDoubt.size(), resumed ? 1 : 0);
    QCOMPARE(store->reserve(next, kNetwork, u"0001"_s).outcome == Reservation::Outcome::Reserved,
             resumed);
    const std::optional<PairHolding> sent = store->holding(kNetwork, u"0002"_s, next);
    QVERIFY(sent && sent->state == PairState::InDoubt);
    QCOMPARE(sent->port, u"COM2"_s);
    QCOMPARE(sent->planLine, 7);
    QCOMPARE(sent->sameBatch, resumed);
    const Reservation given = store->reserve(next, kNetwork, u"0003"_s);
    QCOMPARE(given.outcome, Reservation::Outcome::Taken);
    QCOMPARE(given.byLine, u"L1"_s);
    QCOMPARE(given.since, kTime);
}

// An operator's decision is a record of its own: who, when, and what became of the ID.
void TestRecordsStore::settleRecordsWhoAndWhen()
{
    Lines lines;
    RecordsStore& store = *lines.store;
    const QString run = lines.runs.value(u"A"_s);
    store.reserve(run, kNetwork, u"0001"_s);
    QVERIFY(store.markSending(run, {kNetwork, u"0001"_s, u"COM2"_s, 7, u"AA 5A 00 01"_s}));
    const QList<PairHolding> pairs = store.pairs(u"0001"_s, std::nullopt);
    QCOMPARE(pairs.size(), 1);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    store.settle(pairs.first(), Settlement::Scrapped, u"L9"_s, u"fitter"_s);
    const QList<ProductionRecord> records = store.find(u"0001"_s, kNetwork);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().result, u"scrapped"_s);
    QCOMPARE(records.first().operatorName, u"fitter"_s);
    QCOMPARE(records.first().line, u"L9"_s);
    QCOMPARE(records.first().port, u"COM2"_s);
    QVERIFY(records.first().time >= before);
    QCOMPARE(store.holding(kNetwork, u"0001"_s)->state, PairState::Scrapped);
}

void TestRecordsStore::lowestFree_data()
{
    // Before: "given ID", "held ID" (another run's), "mine ID" (this run's), "released ID",
    // "elsewhere ID" (given on another network).
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<uint>("first");
    QTest::addColumn<uint>("last");
    QTest::addColumn<QStringList>("picks"); // "" for none

    QTest::newRow("an empty range gives its first")
        << QStringList() << 0x1000u << 0x1003u << QStringList{u"1000"_s, u"1001"_s};
    QTest::newRow("given and held IDs are skipped")
        << QStringList{u"given 1000"_s, u"held 1001"_s, u"mine 1002"_s, u"given 1004"_s} << 0x1000u
        << 0x1005u << QStringList{u"1003"_s, u"1005"_s, u""_s};
    QTest::newRow("a released ID is free again")
        << QStringList{u"given 1000"_s, u"released 1001"_s} << 0x1000u << 0x1005u
        << QStringList{u"1001"_s, u"1002"_s};
    QTest::newRow("only the range and the network count")
        << QStringList{u"given 0FFF"_s, u"elsewhere 1000"_s, u"given 1002"_s} << 0x1000u << 0x1001u
        << QStringList{u"1000"_s, u"1001"_s, u""_s};
    QTest::newRow("a full range gives none")
        << QStringList{u"given 1000"_s, u"held 1001"_s} << 0x1000u << 0x1001u << QStringList{u""_s};
    QTest::newRow("the top of the ID space")
        << QStringList{u"given FFFE"_s} << 0xFFFEu << 0xFFFFu << QStringList{u"FFFF"_s, u""_s};
}

void TestRecordsStore::lowestFree()
{
    QFETCH(QStringList, before);
    QFETCH(uint, first);
    QFETCH(uint, last);
    QFETCH(QStringList, picks);

    Lines lines;
    RecordsStore& store = *lines.store;
    const QString mine = lines.runs.value(u"A"_s);
    const QString other = lines.runs.value(u"B"_s);
    for (const QString& entry : before) {
        const QString how = entry.section(u' ', 0, 0);
        const QString id = entry.section(u' ', 1, 1);
        if (how == u"held" || how == u"mine" || how == u"released")
            store.reserve(how == u"mine" ? mine : other, kNetwork, id);
        if (how == u"given" || how == u"released" || how == u"elsewhere") {
            ProductionRecord record =
                recordOf(u"L2"_s, id, how == u"released" ? u"failed"_s : u"ok"_s);
            record.networkId = how == u"elsewhere" ? u"5678"_s : kNetwork;
            store.record(other, record);
        }
    }
    const IdRange range{.first = quint16(first), .last = quint16(last)};
    for (const QString& pick : picks)
        QCOMPARE(store.reserveLowestFree(mine, kNetwork, range).value_or(QString()), pick);
}

void TestRecordsStore::twoLinesNeverShareAnId()
{
#ifdef Q_OS_WIN
    // Under Wine the two connections have been seen to wait on each other for good; whether
    // Windows itself does is not known yet, and a hung test would stop every other check.
    QSKIP("two connections racing on one SQLite file hang at times under Wine: not yet explained");
#endif
    // Two lines on one file, each with its own connection in its own thread, as two programs
    // would be: they open the fresh store at once, then race for the same IDs.
    QTemporaryDir folder;
    const RecordsAddress address = sqliteAt(folder.filePath(u"shared.db"_s));
    struct Line {
        QString name;
        QStringList lowest;
        QStringList named;
        QString failure;
    };
    std::array<Line, 2> lines;
    lines[0].name = u"L1"_s;
    lines[1].name = u"L2"_s;
    std::latch start(lines.size());
    const auto work = [&](Line& line) {
        try {
            start.arrive_and_wait();
            const auto store = RecordsStore::open(address);
            const QString run = store->beginRun(line.name, kPlan);
            while (const std::optional<QString> id =
                       store->reserveLowestFree(run, kNetwork, {.first = 0x0000, .last = 0x003F}))
                line.lowest.append(*id);
            for (uint id = 0x0100; id < 0x0140; ++id) {
                if (store->reserve(run, kNetwork, idText(id)).outcome ==
                    Reservation::Outcome::Reserved)
                    line.named.append(idText(id));
            }
        } catch (const WorkflowError& error) {
            line.failure = error.message();
        }
    };
    {
        std::jthread first(work, std::ref(lines[0]));
        std::jthread second(work, std::ref(lines[1]));
    }

    QCOMPARE(lines[0].failure, QString());
    QCOMPARE(lines[1].failure, QString());
    QStringList lowest = lines[0].lowest + lines[1].lowest;
    QStringList named = lines[0].named + lines[1].named;
    lowest.sort();
    named.sort();
    QStringList expectedLowest, expectedNamed;
    for (uint id = 0; id < 0x40; ++id) {
        expectedLowest.append(idText(id));
        expectedNamed.append(idText(0x0100 + id));
    }
    QCOMPARE(lowest, expectedLowest);
    QCOMPARE(named, expectedNamed);
}

void TestRecordsStore::recordKeptWhole()
{
    QTemporaryDir folder;
    const auto store = RecordsStore::open(sqliteAt(folder.filePath(u"r.db"_s)));
    const QString run = store->beginRun(u"二号线"_s, kPlan);
    ProductionRecord later;
    later.time = QDateTime(QDate(2024, 5, 1), QTime(16, 0, 0, 5), Qt::OffsetFromUTC, 8 * 3600);
    later.line = u"二号线"_s;
    later.port = u"COM3"_s;
    later.planFile = u"/plans/五月.csv"_s;
    later.planLine = 17;
    later.networkId = u"abcd"_s;
    later.moduleId = u"00ff"_s;
    later.settings = u"AA 5A 00 FF"_s;
    later.version = u"1.2.3"_s;
    later.before = u"AA 5B 00 01"_s;
    later.after = u"AA 5B 00 FF"_s;
    later.result = u"ok"_s;
    later.detail = u"核对一致, \"quoted\"\nnext line"_s;
    ProductionRecord earlier = recordOf(u"二号线"_s, u"00FF"_s, u"failed"_s,
                                        QDateTime(QDate(2024, 5, 1), QTime(7, 59, 59), Qt::UTC));
    earlier.networkId = u"0001"_s;
    // Kept out of order: found in the order of their times.
    store->record(run, later);
    store->record(run, earlier);

    ProductionRecord stored = later;
    stored.networkId = u"ABCD"_s;
    stored.moduleId = u"00FF"_s;
    QCOMPARE(store->find(u"00ff"_s, std::nullopt), (QList<ProductionRecord>{earlier, stored}));
    QCOMPARE(store->find(u"00FF"_s, u"abcd"_s), QList<ProductionRecord>{stored});
    QCOMPARE(store->find(u"00FE"_s, std::nullopt), QList<ProductionRecord>());
    QCOMPARE(store->find(u"00FF"_s, std::nullopt).constFirst().time.timeSpec(), Qt::UTC);
}

void TestRecordsStore::list_data()
{
    QTest::addColumn<std::optional<QDateTime>>("since");
    QTest::addColumn<std::optional<QDateTime>>("until");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("ids");

    const std::optional<QDateTime> any;
    const QDateTime nine(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    QTest::newRow("all, oldest first")
        << any << any << u""_s << u""_s << QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s};
    QTest::newRow("since is inclusive") << std::optional(nine) << any << u""_s << u""_s
                                        << QStringList{u"0002"_s, u"0003"_s, u"0004"_s};
    QTest::newRow("until is exclusive") << any << std::optional(ten) << u""_s << u""_s
                                        << QStringList{u"0001"_s, u"0002"_s, u"0003"_s};
    QTest::newRow("since in another time zone")
        << std::optional(nine.toOffsetFromUtc(8 * 3600)) << std::optional(ten) << u""_s << u""_s
        << QStringList{u"0002"_s, u"0003"_s};
    QTest::newRow("one line") << any << any << u"L2"_s << u""_s
                              << QStringList{u"0002"_s, u"0004"_s};
    QTest::newRow("one result") << any << any << u""_s << u"failed"_s
                                << QStringList{u"0003"_s, u"0004"_s};
    QTest::newRow("every filter at once")
        << std::optional(nine) << any << u"L2"_s << u"failed"_s << QStringList{u"0004"_s};
}

void TestRecordsStore::list()
{
    QFETCH(std::optional<QDateTime>, since);
    QFETCH(std::optional<QDateTime>, until);
    QFETCH(QString, line);
    QFETCH(QString, result);
    QFETCH(QStringList, ids);

    Lines lines;
    RecordsStore& store = *lines.store;
    const QDate day(2024, 5, 1);
    store.record(lines.runs.value(u"B"_s),
                 recordOf(u"L2"_s, u"0004"_s, u"failed"_s, QDateTime(day, QTime(10, 0), Qt::UTC)));
    store.record(
        lines.runs.value(u"A"_s),
        recordOf(u"L1"_s, u"0001"_s, u"ok"_s, QDateTime(day, QTime(8, 59, 59, 999), Qt::UTC)));
    store.record(lines.runs.value(u"B"_s),
                 recordOf(u"L2"_s, u"0002"_s, u"ok"_s, QDateTime(day, QTime(9, 0), Qt::UTC)));
    store.record(
        lines.runs.value(u"A"_s),
        recordOf(u"L1"_s, u"0003"_s, u"failed"_s, QDateTime(day, QTime(9, 59, 59, 999), Qt::UTC)));

    RecordFilter filter;
    filter.since = since;
    filter.until = until;
    filter.line = line;
    filter.result = result;
    QStringList listed;
    for (const ProductionRecord& record : store.list(filter))
        listed.append(record.moduleId);
    QCOMPARE(listed, ids);
}

QTEST_GUILESS_MAIN(TestRecordsStore)
#include "tst_records_store.moc"
