// Production lines as the factory runs them: quilmar-cli batches on virtual modules, each line a
// program of its own, all keeping their records in one PostgreSQL database of a throw-away
// cluster; two lines over overlapping plans at once, and a server that goes away under a batch.
#include "FileContents.h"
#include "PostgresCluster.h"
#include "ProgramRun.h"
#include "VirtualModuleProcess.h"
#include "production/store/RecordsAddress.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// Generous: a loaded machine may be slow, and the test waits on events, not on the clock.
constexpr int kWaitMs = 90'000;
const QString kNetwork = u"0001"_s;
const QString kStoreMissed = u"记录库没有记下"_s;

// Report columns.
constexpr qsizetype kPortColumn = 1;
constexpr qsizetype kResultColumn = 6;
constexpr qsizetype kDetailColumn = 7;
constexpr qsizetype kIdColumn = 8;

QString hexId(int id)
{
    return u"%1"_s.arg(id, 4, 16, QChar(u'0')).toUpper();
}

QList<int> idsFrom(int first, int last)
{
    QList<int> ids;
    const int step = first <= last ? 1 : -1;
    for (int id = first; id != last + step; id += step)
        ids.append(id);
    return ids;
}

// Every ID written out, so that a plan may run downwards.
QByteArray planOf(const QList<int>& ids)
{
    QByteArray plan = "id,net,power,baud,channel,user\n";
    for (const int id : ids)
        plan += hexId(id).toLatin1() + ',' + kNetwork.toLatin1() + ",1,4,10,0000\n";
    return plan;
}

QProcessEnvironment cliEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QUILMAR_RECORDS"_s);
    return environment;
}

using Run = ProgramRun;

Run finished(QProcess& process)
{
    return finishedRun(process, kWaitMs);
}

Run cli(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(cliEnvironment());
    process.start(QStringLiteral(QUILMAR_CLI), arguments);
    return finished(process);
}

// A batch of one production line over its jigs, started and left to run.
std::unique_ptr<QProcess> startBatch(const QString& plan, const QString& report,
                                     const QStringList& devices, const QString& address,
                                     const QString& line)
{
    QStringList arguments{u"batch"_s, u"--plan"_s, plan, u"--report"_s, report};
    for (const QString& device : devices)
        arguments << u"--port"_s << device;
    arguments << u"--records"_s << address << u"--line"_s << line;
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(cliEnvironment());
    process->start(QStringLiteral(QUILMAR_CLI), arguments);
    return process;
}

// A record as `records list --json` and `records find --json` give it, in the fields compared.
struct Kept {
    QString line;
    QString port;
    QString id;
    QString result;
    QString detail;
};

QList<Kept> keptIn(const Run& run)
{
    QList<Kept> records;
    const QJsonArray array =
        run.json().isArray() ? run.json().array() : run.json()[u"records"_s].toArray();
    for (const QJsonValue& value : array)
        records.append({value[u"line"_s].toString(), value[u"port"_s].toString(),
                        value[u"id"_s].toString(), value[u"result"_s].toString(),
                        value[u"detail"_s].toString()});
    return records;
}

// "port id result", sorted: a report's rows and the store's records of a line, to compare.
QStringList rowsOf(const QList<QStringList>& rows)
{
    QStringList settled;
    for (const QStringList& row : rows)
        settled.append(row.value(kPortColumn) + u' ' + row.value(kIdColumn) + u' ' +
                       row.value(kResultColumn));
    settled.sort();
    return settled;
}

QStringList rowsOf(const QList<Kept>& records)
{
    QStringList settled;
    for (const Kept& record : records)
        settled.append(record.port + u' ' + record.id + u' ' + record.result);
    settled.sort();
    return settled;
}

QStringList setIds(const QByteArray& received)
{
    return setFrameIds(received);
}

// Holds a program still, and lets it go on however the test ends.
class Held {
public:
    explicit Held(qint64 pid)
        : m_pid(pid)
    {
        m_held = m_pid > 0 && ::kill(pid_t(m_pid), SIGSTOP) == 0;
    }
    ~Held() { release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    bool held() const { return m_held; }
    bool release()
    {
        if (!std::exchange(m_held, false))
            return true;
        return ::kill(pid_t(m_pid), SIGCONT) == 0;
    }

private:
    qint64 m_pid;
    bool m_held = false;
};

} // namespace

class TestRecordsLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_cluster = std::make_unique<PostgresCluster>();
        if (!m_cluster->unavailable().isEmpty())
            QSKIP(qPrintable(m_cluster->unavailable()));
        QVERIFY2(m_cluster->failure().isEmpty(), qPrintable(m_cluster->failure()));
    }

    // A test that stopped the server leaves it stopped, even when it failed half-way.
    void init()
    {
        if (!m_cluster->running())
            QVERIFY2(m_cluster->start(), qPrintable(m_cluster->failure()));
    }

    // Two lines whose plans share IDs, at once, two jigs each, the second line's plan running
    // downwards so that both reach the shared IDs at about the same time: each ID is given once in
    // all, and the line that comes second records its row as taken, naming the line that gave it.
    void linesAtOnceGiveEachIdOnce()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        const QString address = m_cluster->address(database);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        struct Line {
            QString name;
            QList<int> ids;
            QString report;
            std::vector<std::unique_ptr<VirtualModuleProcess>> jigs;
            std::unique_ptr<QProcess> batch;
        };
        std::vector<Line> lines(2);
        lines[0].name = u"line-a"_s;
        lines[0].ids = idsFrom(0x1000, 0x1009);
        lines[1].name = u"line-b"_s;
        lines[1].ids = idsFrom(0x100E, 0x1005);
        const QList<int> shared = idsFrom(0x1005, 0x1009);
        const QList<int> all = idsFrom(0x1000, 0x100E);

        for (Line& line : lines) {
            const QString plan = folder.filePath(line.name + u".csv"_s);
            writeFile(plan, planOf(line.ids));
            line.report = folder.filePath(line.name + u"-report.csv"_s);
            for (int jig = 0; jig < 2; ++jig) {
                line.jigs.push_back(std::make_unique<VirtualModuleProcess>(
                    QStringList{u"--swap-after-set"_s, u"200"_s}));
                QVERIFY(!line.jigs.back()->device().isEmpty());
            }
        }
        for (Line& line : lines) {
            QStringList devices;
            for (const auto& jig : line.jigs)
                devices.append(jig->device());
            line.batch = startBatch(folder.filePath(line.name + u".csv"_s), line.report, devices,
                                    address, line.name);
        }
        for (Line& line : lines) {
            const Run run = finished(*line.batch);
            // Rows taken by the other line are no failures.
            QVERIFY2(run.exitCode == 0, qPrintable(line.name + u": "_s + run.err + run.out));
        }

        const Run listed = cli({u"records"_s, u"list"_s, u"--records"_s, address, u"--json"_s});
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
        const QList<Kept> records = keptIn(listed);

        // Every ID given exactly once, by one line or the other.
        QHash<QString, QString> givenBy;
        for (const Kept& record : records) {
            QVERIFY2(record.result == u"ok"_s || record.result == u"taken"_s,
                     qPrintable(record.id + u' ' + record.result + u' ' + record.detail));
            if (record.result != u"ok"_s)
                continue;
            QVERIFY2(!givenBy.contains(record.id),
                     qPrintable(record.id + u" given by "_s + givenBy.value(record.id) +
                                u" and by "_s + record.line));
            givenBy.insert(record.id, record.line);
        }
        QStringList given = givenBy.keys();
        given.sort();
        QStringList expected;
        for (const int id : all)
            expected.append(hexId(id));
        QCOMPARE(given, expected);

        // A shared ID: once given, once taken by the other line, naming the line that gave it.
        // Any other: given by its own line, and nothing more.
        for (const int number : all) {
            const QString id = hexId(number);
            QList<Kept> ofId;
            for (const Kept& record : records)
                if (record.id == id)
                    ofId.append(record);
            if (!shared.contains(number)) {
                QCOMPARE(ofId.size(), 1);
                QCOMPARE(ofId.first().line,
                         lines[0].ids.contains(number) ? lines[0].name : lines[1].name);
                continue;
            }
            QCOMPARE(ofId.size(), 2);
            for (const Kept& record : ofId) {
                if (record.result == u"ok"_s)
                    continue;
                QVERIFY(record.line != givenBy.value(id));
                QVERIFY2(record.detail.contains(givenBy.value(id)), qPrintable(record.detail));
            }
        }

        // Each line's report says what the store says of that line, port by port, and settles
        // every row of its plan.
        for (const Line& line : lines) {
            const QList<QStringList> rows = reportRows(line.report);
            QCOMPARE(rows.size(), line.ids.size());
            QList<Kept> mine;
            for (const Kept& record : records)
                if (record.line == line.name)
                    mine.append(record);
            QCOMPARE(rowsOf(rows), rowsOf(mine));
            for (const QStringList& row : rows)
                if (row.value(kResultColumn) == u"taken"_s)
                    QVERIFY2(row.value(kDetailColumn).contains(givenBy.value(row.value(kIdColumn))),
                             qPrintable(row.join(u',')));
        }

        // An operator asking after a shared ID sees who gave it and who was refused it.
        const QString asked = hexId(0x1007);
        const Run found =
            cli({u"records"_s, u"find"_s, asked.toLower(), u"--records"_s, address, u"--json"_s});
        QVERIFY2(found.exitCode == 0, qPrintable(found.err));
        const QList<Kept> history = keptIn(found);
        QCOMPARE(history.size(), 2);
        QStringList results;
        for (const Kept& record : history) {
            QCOMPARE(record.id, asked);
            results.append(record.line + u' ' + record.result);
        }
        results.sort();
        const QString giver = givenBy.value(asked);
        const QString other = giver == lines[0].name ? lines[1].name : lines[0].name;
        QStringList expectedResults{giver + u" ok"_s, other + u" taken"_s};
        expectedResults.sort();
        QCOMPARE(results, expectedResults);
        const Run text = cli({u"records"_s, u"find"_s, asked, u"--records"_s, address});
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(text.out.count(u'\n'), 3); // where the ID stands, then its two records
        QVERIFY2(text.out.contains(giver + u"  "_s + kNetwork + u'/' + asked + u"  ok"_s),
                 qPrintable(text.out));
    }

    // The server stops while a module is being set. The batch finishes that module, writes it to
    // the report with a note that the store missed it, takes no other, names the store without
    // its password and ends with 4; what the store holds is all in the report. Back up, the
    // module the store missed is written into it, by `records sync` or by the batch begun again,
    // which then does the rows left: no ID is given twice.
    void serverStoppedDuringABatch_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::newRow("records sync, then the batch again") << true;
        QTest::newRow("the batch again, which writes what the store missed first") << false;
    }

    void serverStoppedDuringABatch()
    {
        QFETCH(bool, sync);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_cluster->failure()));
        const QString address = m_cluster->roleAddress(database);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString plan = folder.filePath(u"plan.csv"_s);
        const QString report = folder.filePath(u"report.csv"_s);
        writeFile(plan, planOf(idsFrom(0x2000, 0x2005)));

        // Answers late enough (within the reply time-out) that the test sees each set frame
        // before the batch can hear its confirmation.
        VirtualModuleProcess jig({u"--swap-after-set"_s, u"200"_s, u"--delay"_s, u"300"_s});
        QVERIFY(!jig.device().isEmpty());
        const std::unique_ptr<QProcess> batch =
            startBatch(plan, report, {jig.device()}, address, u"line-s"_s);
        QVERIFY(batch->waitForStarted(kWaitMs));

        // Three modules given, then the fourth one's set frame: the store is lost between that
        // module's claim and its record. The batch is held still meanwhile, so that the order
        // does not hang on how fast the server stops.
        const QString inHand = hexId(0x2003);
        QVERIFY2(QTest::qWaitFor([&] { return setIds(jig.received()).contains(inHand); }, kWaitMs),
                 qPrintable(u"the module was never sent the set frame of "_s + inHand +
                            u"; the batch says: "_s +
                            QString::fromUtf8(batch->readAllStandardError())));
        QStringList setAtStop;
        qsizetype rowsAtStop = 0;
        {
            Held held(batch->processId());
            QVERIFY(held.held());
            setAtStop = setIds(jig.received());
            rowsAtStop = reportRows(report).size();
            QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->failure()));
            QVERIFY(held.release());
        }
        QCOMPARE(setAtStop.size(), 4);
        QCOMPARE(rowsAtStop, 3);

        const Run run = finished(*batch);
        QVERIFY2(run.exitCode == 4, qPrintable(run.err + run.out));
        const QString shown = RecordsAddress::parse(address).shown();
        QVERIFY2(shown.contains(u":***@"_s), qPrintable(shown));
        QVERIFY2(run.err.contains(shown), qPrintable(run.err));
        const QString password = PostgresCluster::kPassword.toString();
        QVERIFY(!run.err.contains(password.section(u'@', 0, 0)));
        // The module the store missed is named, for a later sync.
        QVERIFY2(run.err.contains(u"模块 2003"_s) && run.err.contains(u"records sync"_s),
                 qPrintable(run.err));

        // Nothing set after the loss but the module in hand, which is the report's last row and
        // carries the note; the rows before do not.
        QCOMPARE(setIds(jig.received()), setAtStop);
        const QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), rowsAtStop + 1);
        QStringList reported;
        for (const QStringList& row : rows)
            reported.append(row.value(kIdColumn));
        QCOMPARE(reported, setAtStop);
        QCOMPARE(rows.last().value(kIdColumn), inHand);
        QCOMPARE(rows.last().value(kResultColumn), u"ok"_s);
        QVERIFY2(rows.last().value(kDetailColumn).endsWith(kStoreMissed),
                 qPrintable(rows.last().join(u',')));
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            QCOMPARE(rows.at(i).value(kResultColumn), u"ok"_s);
            QVERIFY2(!rows.at(i).value(kDetailColumn).contains(kStoreMissed),
                     qPrintable(rows.at(i).join(u',')));
        }

        // Back up, the store holds exactly the report's rows that do not carry the note.
        QVERIFY2(m_cluster->start(), qPrintable(m_cluster->failure()));
        const Run listed = cli({u"records"_s, u"list"_s, u"--records"_s, address, u"--json"_s});
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
        QList<QStringList> kept = rows;
        kept.removeLast();
        QCOMPARE(rowsOf(keptIn(listed)), rowsOf(kept));

        if (sync) {
            const Run synced = cli({u"records"_s, u"sync"_s, report, u"--records"_s, address,
                                    u"--line"_s, u"line-s"_s, u"--json"_s});
            QVERIFY2(synced.exitCode == 0, qPrintable(synced.err + synced.out));
            QCOMPARE(synced.json()[u"synced"_s].toInt(), 1);
        }
        VirtualModuleProcess next({u"--swap-after-set"_s, u"200"_s});
        const Run resumed =
            finished(*startBatch(plan, report, {next.device()}, address, u"line-s"_s));
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.err + resumed.out));
        QTRY_COMPARE_WITH_TIMEOUT(setIds(next.received()), (QStringList{u"2004"_s, u"2005"_s}),
                                  kWaitMs);

        // Every ID of the plan given once, each in the report once, the store and report alike.
        const Run all = cli({u"records"_s, u"list"_s, u"--records"_s, address, u"--json"_s});
        QStringList given;
        for (const Kept& record : keptIn(all)) {
            QCOMPARE(record.result, u"ok"_s);
            given.append(record.id);
        }
        given.sort();
        QStringList planned;
        for (const int id : idsFrom(0x2000, 0x2005))
            planned.append(hexId(id));
        QCOMPARE(given, planned);
        QStringList ok;
        for (const QStringList& row : reportRows(report))
            if (row.value(kResultColumn) == u"ok"_s)
                ok.append(row.value(kIdColumn));
        ok.sort();
        QCOMPARE(ok, planned);
    }

private:
    // A fresh database for each test, so that none sees another's records.
    QString newDatabase()
    {
        const QString name = u"lines_%1"_s.arg(++m_databases);
        return m_cluster->createDatabase(name) ? name : QString();
    }

    std::unique_ptr<PostgresCluster> m_cluster;
    int m_databases = 0;
};

QTEST_GUILESS_MAIN(TestRecordsLines)
#include "tst_records_lines.moc"
