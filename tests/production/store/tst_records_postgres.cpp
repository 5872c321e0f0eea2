/*
 * Runs RecordsStore against a real PostgreSQL server, held by PostgresCluster, and checks that
 * pairs of network and module ID go to one line only, that failures name the store without its
 * password, and that records come back as written. The program has two roles: started plainly it
 * is the test, started with the line-worker flag it is one production line, and the test starts
 * copies of itself that way and drives them over their standard input and output. All tests share
 * one server, started again before a row when an earlier one stopped it, and each row that needs a
 * database makes its own. The test bodies run inside guarded, which turns a stray exception into a
 * failure.
 */
#include "tests/PostgresCluster.h"
#include "production/store/RecordsAddress.h"
#include "production/store/RecordsStore.h"
#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Generous: a loaded machine may be slow, and the test waits on events, not on the clock.
constexpr int kWaitMs = 90'000;
// Both sides of the program use this: the test passes it to the processes it starts, and main
// looks for it as the first argument.
const QString kLineWorker = u"--line-worker"_s;
// The space and the characters outside ASCII are carried through the store with every run and
// record.
const QString kPlan = u"/srv/plans/批次 7.csv"_s;

// Pads to four digits, so 7 becomes 0007 and 26 becomes 001A. Line workers read their range back
// in base 16, and the same spelling is compared with the module IDs the store returns.
QString hexId(int id)
{
    return u"%1"_s.arg(id, 4, 16, QChar(u'0')).toUpper();
}

// Only the fields a test cares about are parameters. The settings are derived from the module ID,
// which must have four digits: 1A2B gives AA 5D 01 1A 2B. The time is that of the call, so two
// calls do not make equal records.
ProductionRecord recordOf(const QString& line, const QString& network, const QString& module,
                          const QString& result, const QString& detail = {})
{
    return {QDateTime::currentDateTimeUtc(),
            line,
            u"/dev/ttyUSB0"_s,
            kPlan,
            1,
            network,
            module,
            u"AA 5D 01 "_s + module.left(2) + u' ' + module.mid(2),
            u"V1.2"_s,
            u"00 01 02"_s,
            u"00 01 03"_s,
            result,
            detail};
}

// The message of the file failure the action throws; a note when it throws none or another.
QString fileFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const WorkflowError& error) {
        // namesStoreMasked knows this note by its opening words, so the two must be changed
        // together. Exceptions of other types are not caught here and go on to guarded.
        if (error.kind() != FailureKind::File)
            return u"(not a file failure) "_s + error.message();
        return error.message();
    }
    // When nothing was thrown the message is empty, which namesStoreMasked refuses, so an action
    // that succeeds by mistake fails the test.
    return {};
}

// A failure names the store as it may be shown, and gives its password away in no form: the
// password's head, before any character an encoding would change, appears nowhere.
bool namesStoreMasked(const QString& message, const RecordsAddress& address,
                      const QString& password)
{
    // The part before the first @ is searched for because an address would write the @ as %40, and
    // a search for the whole password would miss that form. A password without an @ is searched
    // for whole.
    return !message.isEmpty() && !message.startsWith(u"(not a file failure)"_s) &&
           message.contains(address.shown()) && !message.contains(password.section(u'@', 0, 0));
}

// An environment variable set (unset, for a null value) for a scope; what was there comes back,
// also when the test fails.
class ScopedEnvironment {
public:
    // The members are filled before the body changes the variable, so they hold the old state.
    // Whether it was set is kept apart from its value, since a variable set to nothing and one not
    // set at all both read as empty.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name)
        , m_was(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        // Null and empty differ here: a null value removes the variable, an empty one sets it to
        // nothing.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_was)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would put the old value back a second time, perhaps after another scope had set a new
    // one.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    bool m_was;
    QByteArray m_old;
};

// What one production line does in a row of lines at once: it asks for each ID from `first` to
// `last` (downwards when first > last), or for the lowest free ID of the range until none is.
struct LineWork {
    // Each asks for named IDs and may be refused. LowestFree leaves the choice to the store and
    // stops when the range has nothing left.
    enum class Ask { Each, LowestFree };
    QString line;
    QString network;
    Ask ask = Ask::Each;
    int first = 0;
    int last = 0;

    // Both ends are included, in the order the line asks. From 0x1002 down to 0x1000 the step is
    // -1 and the list is 1002, 1001, 1000, ending when id reaches 0x0FFF; equal ends give one ID.
    // For LowestFree the order means nothing, and the test uses the list to know which IDs must be
    // given out.
    QList<int> ids() const
    {
        QList<int> ids;
        const int step = first <= last ? 1 : -1;
        for (int id = first; id != last + step; id += step)
            ids.append(id);
        return ids;
    }
    // The order is the one runLine reads at positions 2 to 6, after the address and the time of
    // opening.
    QStringList arguments() const
    {
        return {line, network, ask == Ask::Each ? u"each"_s : u"lowest"_s, hexId(first),
                hexId(last)};
    }
};

LineWork each(const QString& line, const QString& network, int first, int last)
{
    return {line, network, LineWork::Ask::Each, first, last};
}

LineWork lowestFree(const QString& line, const QString& network, int first, int last)
{
    return {line, network, LineWork::Ask::LowestFree, first, last};
}

// A line in a process of its own, `tst_records_postgres --line-worker ADDRESS OPEN LINE NETWORK
// each|lowest FIRST LAST`. It opens the store (OPEN "early": before it says "ready"; "late": on
// the first "go", so that the lines make a fresh schema at once), then asks for one pair at each
// "go" on its input and prints "given NETWORK ID", "taken NETWORK ID BY-LINE", or "done" when it
// has nothing left to ask. Lines told "go" together ask at the same moment: a store that checks
// and then takes, without the database holding the pair in between, gives a pair twice.
int runLine(const QStringList& arguments)
{
    // main has already taken off the program's name and the flag, so position 0 is the address.
    // Wrong usage ends with 2 and a failure of the store with 1; the test accepts only 0.
    if (arguments.size() != 7) {
        std::cerr << "a line worker needs 7 arguments\n";
        return 2;
    }
    const QString& line = arguments.at(2);
    const QString& network = arguments.at(3);
    const LineWork work{line, network,
                        arguments.at(4) == u"each"_s ? LineWork::Ask::Each
                                                     : LineWork::Ask::LowestFree,
                        arguments.at(5).toInt(nullptr, 16), arguments.at(6).toInt(nullptr, 16)};
    const QList<int> ids = work.ids();
    // A line may count downwards, but the range goes to the store with its lower end first.
    const IdRange range{quint16(std::min(work.first, work.last)),
                        quint16(std::max(work.first, work.last))};
    try {
        // Declared outside the lambda because a late line opens it only inside the loop; a null
        // store means that it is not open yet.
        std::unique_ptr<RecordsStore> store;
        QString run;
        const auto open = [&] {
            store = RecordsStore::open(RecordsAddress::parse(arguments.at(0)));
            run = store->beginRun(line, kPlan);
        };
        if (arguments.at(1) == u"early"_s)
            open();
        // The output is a pipe and would be held in a buffer; endl flushes it. Without that the
        // test would wait for this word while the worker waits for its first go.
        std::cout << "ready" << std::endl;

        // One ask a step; none once the test has gone.
        const auto ask = [&](qsizetype step) -> std::string {
            // Stays empty when there is nothing left to ask: the store found no free ID, or the
            // step has passed the end of the list.
            std::optional<QString> id;
            if (work.ask == LineWork::Ask::LowestFree)
                id = store->reserveLowestFree(run, network, range);
            else if (step < ids.size())
                id = hexId(ids.at(step));
            if (!id)
                return "done";
            // reserveLowestFree has already taken the ID it returned, so it is not reserved again.
            // The code counts on a default-made Reservation having the outcome Reserved.
            const Reservation reservation = work.ask == LineWork::Ask::LowestFree
                                                ? Reservation{}
                                                : store->reserve(run, network, *id);
            const bool given = reservation.outcome == Reservation::Outcome::Reserved;
            // Refusals are recorded too, so that the test can compare the store's records with
            // every answer it read, not only with the pairs given.
            store->record(run, given ? recordOf(line, network, *id, u"ok"_s)
                                     : recordOf(line, network, *id, u"taken"_s,
                                                u"by "_s + reservation.byLine));
            const QString pair = network + u' ' + *id;
            // The test splits the answer at spaces, so neither a network nor a line's name may
            // contain one.
            const QString answer = given ? QString(u"given "_s + pair)
                                         : QString(u"taken "_s + pair + u' ' + reservation.byLine);
            return answer.toStdString();
        };
        std::string go;
        // Waits here until the test writes a line, which keeps the workers in step. The loop also
        // ends when the input is closed, so a worker does not outlive a test that has gone.
        for (qsizetype step = 0; std::getline(std::cin, go); ++step) {
            if (!store)
                open();
            const std::string answer = ask(step);
            std::cout << answer << std::endl;
            if (answer == "done")
                break;
        }
        // A late line whose input closed before the first go has neither a store nor a run to end.
        if (store)
            store->endRun(run);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}

// Fails the test at hand on an exception the store throws where none is expected: QtTest 6.4
// ends the whole program on one, which would leave the cluster's server running.
void guarded(const std::function<void()>& body)
{
    // The check macros inside the body return only from the lambda, and QFAIL only from this
    // function. A test therefore keeps all its work inside the body, as code after the call would
    // run even after a failure.
    try {
        body();
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }
}

// The next line of a process's output; false when it ended first.
bool readLine(QProcess& process, QByteArray& line)
{
    // One deadline covers the whole line: each wait gets only the time that is left, so output
    // arriving in small pieces cannot stretch it. Running out of time gives false as well.
    const QDeadlineTimer deadline(kWaitMs);
    // What arrives may be only part of a line, so it goes on waiting until a line's end has come
    // in.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    line = process.readLine().trimmed();
    return true;
}

} // namespace

Q_DECLARE_METATYPE(LineWork)

// For QCOMPARE: every field, so that a difference shows.
char* toString(const ProductionRecord& record)
{
    // The milliseconds are written out because records can differ in nothing else; without them
    // the two sides of a failed comparison would look alike.
    const QStringList fields{record.time.toString(Qt::ISODateWithMs),
                             record.line,
                             record.port,
                             record.planFile,
                             QString::number(record.planLine),
                             record.networkId,
                             record.moduleId,
                             record.settings,
                             record.version,
                             record.before,
                             record.after,
                             record.result,
                             record.detail};
    // QtTest frees the text with delete[], so it must be allocated the way qstrdup does it.
    return qstrdup(fields.join(u" | "_s).toUtf8().constData());
}

// initTestCase makes the server once, and init runs before each data row. The rows share the
// server but not a database, so they do not depend on each other's order.
class TestRecordsPostgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void linesAtOnceGiveEachPairOnce_data();
    void linesAtOnceGiveEachPairOnce();
    void serverStoppedDuringRun_data();
    void serverStoppedDuringRun();
    void openWithoutServerOrAccess_data();
    void openWithoutServerOrAccess();
    void passwordRole_data();
    void passwordRole();
    void findGivesRecordsAsRecorded_data();
    void findGivesRecordsAsRecorded();

private:
    // A fresh database for each test row, so that no row sees another's records.
    QString newDatabase()
    {
        // Counts up over the whole program, giving records_1, records_2 and so on; a number is
        // used up even when creating the database fails.
        const QString name = u"records_%1"_s.arg(++m_databases);
        // An empty name means failure. Callers check for it and show the cluster's own message.
        return m_cluster->createDatabase(name) ? name : QString();
    }

    std::unique_ptr<PostgresCluster> m_cluster;
    int m_databases = 0;
};

void TestRecordsPostgres::initTestCase()
{
    // Where no server can be had the tests are skipped, but a server that is there and does not
    // start is a failure. Either way, none of the test functions runs.
    m_cluster = std::make_unique<PostgresCluster>();
    if (!m_cluster->unavailable().isEmpty())
        QSKIP(qPrintable(m_cluster->unavailable()));
    QVERIFY2(m_cluster->failure().isEmpty(), qPrintable(m_cluster->failure()));
}

// A test that stopped the server leaves it stopped, even when it failed half-way.
void TestRecordsPostgres::init()
{
    if (!m_cluster->running())
        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->failure()));
}

void TestRecordsPostgres::linesAtOnceGiveEachPairOnce_data()
{
    QTest::addColumn<QList<LineWork>>("lines");
    QTest::addColumn<bool>("schemaMadeFirst");

    const QString net = u"0001"_s;
    // Both lines want the same ID at each of the 128 steps, so every step is a contest.
    QTest::newRow("the same IDs in the same order")
        << QList{each(u"line-a"_s, net, 0x1000, 0x107F), each(u"line-b"_s, net, 0x1000, 0x107F)}
        << true;
    // One climbs from 1000 and the other falls from 10FF, so after 128 steps they stand at 107F
    // and 1080 and then cross. The 128 IDs from 1040 to 10BF are wanted by both; together the
    // lines cover 256.
    QTest::newRow("overlapping IDs in opposite orders")
        << QList{each(u"line-a"_s, net, 0x1000, 0x10BF), each(u"line-b"_s, net, 0x10FF, 0x1040)}
        << true;
    QTest::newRow("lowest free, three lines, one range")
        << QList{lowestFree(u"line-a"_s, net, 0x2000, 0x205F),
                 lowestFree(u"line-b"_s, net, 0x2000, 0x205F),
                 lowestFree(u"line-c"_s, net, 0x2000, 0x205F)}
        << true;
    // The first line climbs and the other comes down from the top. A reservation by name and a
    // search for a free ID must each see what the other has taken.
    QTest::newRow("lowest free against asked IDs")
        << QList{lowestFree(u"line-a"_s, net, 0x3000, 0x307F),
                 each(u"line-b"_s, net, 0x307F, 0x3000)}
        << true;
    // line-b asks for the same module IDs on another network, and the pairs expected count them
    // separately, 64 for each network. A store that looked at the module ID alone would refuse
    // some of them.
    QTest::newRow("one module ID on two networks")
        << QList{each(u"line-a"_s, net, 0x4000, 0x403F),
                 each(u"line-b"_s, u"0002"_s, 0x4000, 0x403F),
                 each(u"line-c"_s, net, 0x4000, 0x403F)}
        << true;
    // With false the schema is not made beforehand and the workers open late, so several processes
    // try to create it at the same moment.
    QTest::newRow("lines start together on an empty database")
        << QList{each(u"line-a"_s, net, 0x5000, 0x503F), each(u"line-b"_s, net, 0x5000, 0x503F),
                 lowestFree(u"line-c"_s, net, 0x5000, 0x503F)}
        << false;
}

// Lines on other computers: each a process of its own with its own connection, all asking at once.
void TestRecordsPostgres::linesAtOnceGiveEachPairOnce()
{
    guarded([&] {
        QFETCH(QList<LineWork>, lines);
        QFETCH(bool, schemaMadeFirst);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        const QString address = m_cluster->address(database);
        // Opened only so that the schema exists before the lines start; the store itself is
        // dropped at once.
        if (schemaMadeFirst)
            RecordsStore::open(RecordsAddress::parse(address));

        // Held by pointer because a QProcess can be neither copied nor moved. If a check fails
        // half-way, destroying them kills the workers still running.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const LineWork& work : lines) {
            auto& process = processes.emplace_back(std::make_unique<QProcess>());
            process->start(
                QCoreApplication::applicationFilePath(),
                QStringList{kLineWorker, address, schemaMadeFirst ? u"early"_s : u"late"_s} +
                    work.arguments());
        }
        // No go is sent until every worker is ready; otherwise the first one up could ask for
        // several pairs with nobody competing.
        for (const auto& process : processes) {
            QByteArray ready;
            QVERIFY2(readLine(*process, ready) && ready == "ready",
                     process->readAllStandardError().constData());
        }

        // Every line that is still asking asks again, all at once.
        QHash<QString, QString> givenTo; // "network id" → line
        QList<QStringList> taken;        // network, id, by line; the asking line
        QList<qsizetype> asking(lines.size());
        std::iota(asking.begin(), asking.end(), 0);
        // A bound on the rounds, so that a store giving out IDs for ever fails instead of hanging
        // the test. Two lines of 128 IDs allow 1 + 128 + 128 = 257 rounds, while each needs at
        // most 129, the last one to say done.
        qsizetype stepsLeft = 1;
        for (const LineWork& work : lines)
            stepsLeft += work.ids().size();
        while (!asking.isEmpty()) {
            QVERIFY2(--stepsLeft >= 0, "the lines go on asking for pairs past their ranges");
            // Written through at once: QProcess would hold each until its line is read.
            for (const qsizetype i : asking)
                QVERIFY(processes.at(i)->write("go\n") == 3 &&
                        processes.at(i)->waitForBytesWritten(kWaitMs));
            // The answers are read in a second pass, after every line has been told to go; reading
            // each at once would make them ask in turn. The loop runs over a copy because a line
            // that is done is removed from asking inside it.
            for (const qsizetype i : QList(asking)) {
                QByteArray answer;
                QVERIFY2(readLine(*processes.at(i), answer),
                         processes.at(i)->readAllStandardError().constData());
                const QStringList words = QString::fromUtf8(answer).split(u' ');
                // The words after the first are network, ID and, for a refusal, the holder. The
                // first two make the same key that the worker built.
                const QString pair = words.mid(1, 2).join(u' ');
                if (words.first() == u"given"_s) {
                    // The heart of the test: a second grant of a pair fails at once and names both
                    // lines.
                    QVERIFY2(!givenTo.contains(pair),
                             qPrintable(pair + u" given to "_s + givenTo.value(pair) + u" and "_s +
                                        lines.at(i).line));
                    givenTo.insert(pair, lines.at(i).line);
                } else if (words.first() == u"taken"_s) {
                    taken.append(words.mid(1) << lines.at(i).line);
                } else {
                    // Any other answer must be done. The worker then ends its run and exits by
                    // itself, so it gets no further go.
                    QCOMPARE(answer, "done");
                    asking.removeOne(i);
                }
            }
        }
        for (const auto& process : processes) {
            QVERIFY(process->waitForFinished(kWaitMs));
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     process->readAllStandardError().constData());
        }

        // Nobody was refused a pair that then went to no one.
        QSet<QString> asked;
        for (const LineWork& work : lines)
            for (const int id : work.ids())
                asked.insert(work.network + u' ' + hexId(id));
        // Equal sets mean two things: every ID asked for went to some line, and no ID outside the
        // ranges was given out.
        QCOMPARE(QSet<QString>(givenTo.keyBegin(), givenTo.keyEnd()), asked);
        for (const QStringList& refusal : taken) {
            const QString pair = refusal.mid(0, 2).join(u' ');
            // The line named in the refusal must be the one whose grant was read. The check waits
            // until now because the refusal may be read before the grant of the same round.
            QCOMPARE(refusal.value(2), givenTo.value(pair));
            QVERIFY(refusal.value(2) != refusal.value(3));
        }

        // Opened afresh once the workers have exited, so it sees what they left in the database
        // and not what they said.
        const std::unique_ptr<RecordsStore> store =
            RecordsStore::open(RecordsAddress::parse(address));
        QHash<QString, QString> recordedOk;
        qsizetype recordedTaken = 0;
        // An empty filter asks for the records of all lines and results, and the database is this
        // row's own, so each record comes from one of the workers.
        for (const ProductionRecord& record : store->list({})) {
            const QString pair = record.networkId + u' ' + record.moduleId;
            if (record.result == u"ok"_s) {
                QVERIFY2(!recordedOk.contains(pair), qPrintable(pair + u" recorded ok twice"_s));
                recordedOk.insert(pair, record.line);
            } else {
                QCOMPARE(record.result, u"taken"_s);
                ++recordedTaken;
            }
        }
        // What the store kept must agree with what the workers answered: the same line for each
        // pair, and one record for each refusal.
        QCOMPARE(recordedOk, givenTo);
        QCOMPARE(recordedTaken, taken.size());
    });
}

// The store's call that meets the stopped server.
enum class Call { Record, Reserve, ReserveLowestFree, Find };

void TestRecordsPostgres::serverStoppedDuringRun_data()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("record") << Call::Record;
    QTest::newRow("reserve") << Call::Reserve;
    QTest::newRow("reserve the lowest free") << Call::ReserveLowestFree;
    QTest::newRow("find") << Call::Find;
}

void TestRecordsPostgres::serverStoppedDuringRun()
{
    guarded([&] {
        QFETCH(Call, call);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        const RecordsAddress address = RecordsAddress::parse(m_cluster->roleAddress(database));
        const QString password = PostgresCluster::kPassword.toString();
        // The masked address is checked first, because the message is later required to contain it
        // and must not contain the password.
        QVERIFY(!address.shown().contains(password));

        const QString net = u"0001"_s;
        const std::unique_ptr<RecordsStore> store = RecordsStore::open(address);
        const QString run = store->beginRun(u"line-a"_s, kPlan);
        // These three are the only pairs that get a record; the count at the end rests on them.
        for (const QString& id : {u"1000"_s, u"1001"_s, u"1002"_s}) {
            QCOMPARE(store->reserve(run, net, id).outcome, Reservation::Outcome::Reserved);
            store->record(run, recordOf(u"line-a"_s, net, id, u"ok"_s));
        }
        // The module on the jig when the server goes.
        QCOMPARE(store->reserve(run, net, u"1003"_s).outcome, Reservation::Outcome::Reserved);
        // The store keeps its open connection, so the next call finds it broken rather than
        // failing to connect.
        QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->failure()));

        const QString message = fileFailure([&] {
            switch (call) {
            case Call::Record:
                store->record(run, recordOf(u"line-a"_s, net, u"1003"_s, u"ok"_s));
                break;
            case Call::Reserve:
                store->reserve(run, net, u"1004"_s);
                break;
            case Call::ReserveLowestFree:
                // Most of this range is still free, so running out of IDs cannot be the reason for
                // the failure.
                store->reserveLowestFree(run, net, {0x1000, 0x1FFF});
                break;
            case Call::Find:
                store->find(u"1000"_s, net);
                break;
            }
        });
        QVERIFY2(namesStoreMasked(message, address, password), qPrintable(message));

        // What was recorded before the server went is kept.
        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->failure()));
        RecordFilter given;
        given.result = u"ok"_s;
        // The three are 1000, 1001 and 1002. 1003 was reserved, but its record was tried only with
        // the server down and must not have got in. A new store is opened because the first one's
        // connection was lost with the server.
        QCOMPARE(RecordsStore::open(address)->list(given).size(), 3);
    });
}

// How the address presents itself: as the superuser, or as the password role with the right
// password, a wrong one or none.
enum class Access { Superuser, Password, WrongPassword, NoPassword };

void TestRecordsPostgres::openWithoutServerOrAccess_data()
{
    QTest::addColumn<Access>("access");
    QTest::addColumn<bool>("databaseMade");
    QTest::addColumn<bool>("serverRunning");
    QTest::newRow("server stopped") << Access::Superuser << true << false;
    QTest::newRow("server stopped, password given") << Access::Password << true << false;
    QTest::newRow("wrong password") << Access::WrongPassword << true << true;
    QTest::newRow("no password anywhere") << Access::NoPassword << true << true;
    QTest::newRow("no such database") << Access::Superuser << false << true;
}

void TestRecordsPostgres::openWithoutServerOrAccess()
{
    guarded([&] {
        QFETCH(Access, access);
        QFETCH(bool, databaseMade);
        QFETCH(bool, serverRunning);
        // A name that newDatabase cannot produce, so the database is missing while the server
        // answers.
        QString database = u"never_made"_s;
        if (databaseMade) {
            database = newDatabase();
            QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        }
        // Only what the address says may count: no password from this machine's environment.
        const QTemporaryDir empty;
        const ScopedEnvironment noPassword("PGPASSWORD", {});
        // Points to a file that does not exist. Leaving the variable unset would not do, as libpq
        // then looks for the password file in the user's home.
        const ScopedEnvironment noPasswordFile("PGPASSFILE",
                                               QFile::encodeName(empty.filePath(u"none"_s)));

        // The wrong password holds characters with a meaning in an address, such as @, :, / and %,
        // so it must be encoded on the way in. In the rows without a password the role's real one
        // is looked for in the message.
        const QString password = access == Access::WrongPassword
                                     ? u"Tarn@7:wick/Ros %e"_s
                                     : PostgresCluster::kPassword.toString();
        QString text = m_cluster->address(database);
        if (access == Access::Password || access == Access::WrongPassword)
            text = m_cluster->roleAddress(database, password);
        else if (access == Access::NoPassword)
            text = m_cluster->roleAddress(database, std::nullopt);
        const RecordsAddress address = RecordsAddress::parse(text);
        // Stopped only now, since making the database needs the server running. init starts it
        // again before the next row.
        if (!serverRunning)
            QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->failure()));

        const QString message = fileFailure([&] { RecordsStore::open(address); });
        QVERIFY2(namesStoreMasked(message, address, password), qPrintable(message));
    });
}

// Where the role's password comes from in a row; the other sources are kept empty or unused.
enum class PasswordFrom { Address, Environment, PasswordFile, Service };

void TestRecordsPostgres::passwordRole_data()
{
    QTest::addColumn<PasswordFrom>("from");
    QTest::newRow("in the address") << PasswordFrom::Address;
    QTest::newRow("PGPASSWORD") << PasswordFrom::Environment;
    QTest::newRow("PGPASSFILE") << PasswordFrom::PasswordFile;
    QTest::newRow("a service of PGSERVICEFILE") << PasswordFrom::Service;
}

// libpq's own sources of a password serve as well as the address; a service names everything.
void TestRecordsPostgres::passwordRole()
{
    guarded([&] {
        QFETCH(PasswordFrom, from);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        const QString password = PostgresCluster::kPassword.toString();

        const QTemporaryDir folder;
        QFile passwordFile(folder.filePath(u"pgpass"_s));
        // host:port:database:user:password, ':' in a value escaped.
        QVERIFY(passwordFile.open(QIODevice::WriteOnly));
        passwordFile.write("*:*:*:" + PostgresCluster::kRole.toUtf8() + ':' +
                           QString(password).replace(u':', u"\\:"_s).toUtf8() + '\n');
        // Closing writes the buffered text to disk, where libpq will read it.
        passwordFile.close();
        // libpq ignores a password file others can read.
        QVERIFY(passwordFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        // A null value unsets the variable, so outside its own row PGPASSWORD can supply nothing
        // and hide a source that does not work.
        const ScopedEnvironment environment(
            "PGPASSWORD", from == PasswordFrom::Environment ? password.toUtf8() : QByteArray());
        const ScopedEnvironment file("PGPASSFILE",
                                     QFile::encodeName(from == PasswordFrom::PasswordFile
                                                           ? passwordFile.fileName()
                                                           : folder.filePath(u"none"_s)));
        // Written for every row, but it counts only when the address names the service, as the
        // last row's does.
        QFile services(folder.filePath(u"pg_service.conf"_s));
        QVERIFY(services.open(QIODevice::WriteOnly));
        services.write("[quilmar]\nhost=" + QFile::encodeName(m_cluster->socketFolder()) +
                       "\ndbname=" + database.toUtf8() + "\nuser=" +
                       PostgresCluster::kRole.toUtf8() + "\npassword=" + password.toUtf8() + "\n");
        services.close();
        const ScopedEnvironment serviceFile("PGSERVICEFILE",
                                            QFile::encodeName(services.fileName()));
        const RecordsAddress address = RecordsAddress::parse(
            from == PasswordFrom::Service
                ? u"postgresql:///?service=quilmar"_s
                : m_cluster->roleAddress(database, from == PasswordFrom::Address
                                                       ? std::optional(password)
                                                       : std::nullopt));

        const std::unique_ptr<RecordsStore> store = RecordsStore::open(address);
        // The database was new, so a version above 0 shows that opening the store made its schema.
        // The steps after it show that the role can also write and read there.
        QVERIFY(store->schemaVersion() > 0);
        const QString run = store->beginRun(u"line-a"_s, kPlan);
        QCOMPARE(store->reserve(run, u"0001"_s, u"1000"_s).outcome, Reservation::Outcome::Reserved);
        const ProductionRecord record = recordOf(u"line-a"_s, u"0001"_s, u"1000"_s, u"ok"_s);
        store->record(run, record);
        // No network is given, so the search is by module alone. The comparison covers the time as
        // well, down to the milliseconds.
        QCOMPARE(store->find(u"1000"_s, std::nullopt), QList{record});
    });
}

void TestRecordsPostgres::findGivesRecordsAsRecorded_data()
{
    QTest::addColumn<QString>("network"); // empty: any
    // Positions in the list of steps in the test below, in the order the records must come back.
    // Position 3 appears in no row, because it belongs to another module, 1A2C.
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("every network") << QString() << QList{0, 1, 2, 4};
    QTest::newRow("one network") << u"0001"_s << QList{0, 1, 4};
    QTest::newRow("a network it never had") << u"0003"_s << QList<int>{};
}

// A module's history as a line tried it: failed, given, given on another network, re-worked; with
// text that only bound values keep whole.
void TestRecordsPostgres::findGivesRecordsAsRecorded()
{
    guarded([&] {
        QFETCH(QString, network);
        QFETCH(QList<int>, expected);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        const std::unique_ptr<RecordsStore> store =
            RecordsStore::open(RecordsAddress::parse(m_cluster->address(database)));

        // Milliseconds other than zero show whether the store keeps them.
        const QDateTime start(QDate(2024, 3, 5), QTime(9, 15, 30, 250), Qt::UTC);
        // Quotes, a backslash, a newline and the wildcards % and _ would be changed or misread if
        // the text were pasted into a statement.
        const QString detail = u"没有应答 \"O'Hara\" \\ 100%_\n第二行"_s;
        struct Step {
            QString line;
            QString network;
            QString module;
            QString result;
            bool carried;
        };
        // The pair 0001 1A2B is reserved three times by line-a: at first, again after the failure,
        // and a last time for the rework with carried set, after it was recorded ok. Each time the
        // outcome must be Reserved.
        const QList<Step> steps{
            {u"line-a"_s, u"0001"_s, u"1A2B"_s, u"failed"_s, false},
            {u"line-a"_s, u"0001"_s, u"1A2B"_s, u"ok"_s, false},
            {u"line-b"_s, u"0002"_s, u"1A2B"_s, u"ok"_s, false},
            {u"line-b"_s, u"0001"_s, u"1A2C"_s, u"ok"_s, false},
            {u"line-a"_s, u"0001"_s, u"1A2B"_s, u"rework"_s, true},
        };
        QHash<QString, QString> runs;
        QList<ProductionRecord> records;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step& step = steps.at(i);
            // One run for each line, begun at its first step: line-a's is used at steps 0, 1 and
            // 4, line-b's at 2 and 3.
            if (!runs.contains(step.line))
                runs.insert(step.line, store->beginRun(step.line, kPlan));
            const QString run = runs.value(step.line);
            QCOMPARE(store->reserve(run, step.network, step.module, step.carried).outcome,
                     Reservation::Outcome::Reserved);
            // Nearly every field varies with i, so swapped records or columns show. Step 4 is at
            // 09:15:30.250 plus 240 s and 28 ms, 09:19:30.278. Step 0 has no text before and
            // after; a null QString equals an empty one, so the store may return either.
            ProductionRecord record{start.addSecs(60 * i).addMSecs(7 * i),
                                    step.line,
                                    u"/dev/ttyUSB%1"_s.arg(i),
                                    kPlan,
                                    int(i) + 2,
                                    step.network,
                                    step.module,
                                    u"AA 5D 01 1A 2B 00 0%1"_s.arg(i),
                                    u"V1.%1"_s.arg(i),
                                    i == 0 ? QString() : u"00 01 02"_s,
                                    i == 0 ? QString() : u"00 01 0%1"_s.arg(i),
                                    step.result,
                                    i == 0 ? detail : u"第 %1 次"_s.arg(i)};
            store->record(run, record);
            records.append(record);
        }

        QList<ProductionRecord> wanted;
        for (const int i : expected)
            wanted.append(records.at(i));
        const QList<ProductionRecord> found =
            store->find(u"1A2B"_s, network.isEmpty() ? std::nullopt : std::optional(network));
        // Lists compare in order, so the records must come back in the order they were made.
        QCOMPARE(found, wanted);
        // Two QDateTime values are equal when they name the same instant, whatever their zones, so
        // the comparison above would not notice local times.
        for (const ProductionRecord& record : found)
            QCOMPARE(record.time.offsetFromUtc(), 0);
    });
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Decided before QtTest sees the arguments, as it would take the flag for an unknown option of
    // its own. This choice is why the program has a main of its own instead of QTEST_MAIN.
    if (arguments.size() > 1 && arguments.at(1) == kLineWorker)
        return runLine(arguments.mid(2));
    // Declared after the application, so the test object and the cluster it holds are destroyed
    // first.
    TestRecordsPostgres test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records_postgres.moc"
