// The faults a production line meets every week, on the real program and virtual modules: a module
// pulled out after confirming its set, a batch killed right after a set frame, each with and
// without a records store. In each, the ID the frame carried is set on no other module: the row
// stays in doubt until its module is back in a jig, where it is verified.
#include "FileContents.h"
#include "ProgramRun.h"
#include "VirtualModuleProcess.h"
#include "production/store/RecordsStore.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 60'000;
constexpr qsizetype kResultColumn = 6;
constexpr qsizetype kIdColumn = 8;

using Run = ProgramRun;

Run finished(QProcess& process)
{
    return finishedRun(process, kWaitMs);
}

QStringList setIds(const QByteArray& received)
{
    return setFrameIds(received);
}

// "row result" of each of the report's results.
QStringList resultsOf(const QString& report)
{
    QStringList results;
    for (const QStringList& cells : reportRows(report))
        results.append(cells.value(2) + u' ' + cells.value(kResultColumn));
    return results;
}

// A plan from ID 1000 on, its report, and the store the batch keeps its records in ("none", or an
// SQLite file beside them).
struct Batch {
    Batch(int rows, bool withStore)
        : store(withStore ? u"sqlite:"_s + dir.filePath(u"records.sqlite"_s) : u"none"_s)
    {
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n" +
                            QByteArray("next,0001,1,4,10,0000\n").repeated(rows - 1));
    }

    void start(QProcess& process, const VirtualModuleProcess& jig) const
    {
        process.start(QStringLiteral(QUILMAR_CLI),
                      {u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s,
                       jig.device(), u"--records"_s, store, u"--line"_s, u"line-f"_s});
    }
    Run run(const VirtualModuleProcess& jig) const
    {
        QProcess process;
        start(process, jig);
        return finished(process);
    }
    // Where the store says the ID stands: "" when it is free or there is no store.
    QString pairState(const QString& id) const
    {
        if (store == u"none"_s)
            return {};
        const auto records =
            RecordsStore::open(RecordsAddress::parse(store), RecordsStore::Access::Read);
        const std::optional<PairHolding> pair = records->holding(u"0001"_s, id);
        return pair ? pairStateWord(pair->state) : QString();
    }

    QTemporaryDir dir;
    QString plan = dir.filePath(u"plan.csv"_s);
    QString report = dir.filePath(u"report.csv"_s);
    QString store;
};

} // namespace

class TestBatchFaults : public QObject {
    Q_OBJECT

private slots:
    void withAndWithoutStore_data()
    {
        QTest::addColumn<bool>("withStore");
        QTest::newRow("with a records store") << true;
        QTest::newRow("with the report alone") << false;
    }

    // A module confirms its set and is pulled out before the read-back. Its row is in doubt: the
    // next module takes the next row, and the batch ends naming the ID, its plan line and port.
    void aModulePulledAfterConfirming_data() { withAndWithoutStore_data(); }
    void aModulePulledAfterConfirming()
    {
        QFETCH(bool, withStore);
        const Batch batch(2, withStore);
        VirtualModuleProcess jig({u"--pulled-after-set"_s});
        QProcess process;
        batch.start(process, jig);
        QVERIFY(jig.waitForPrinted("OUT", 1));
        // Once the batch has found the module gone, the next one, fresh from the tray.
        QTRY_COMPARE_WITH_TIMEOUT(resultsOf(batch.report), QStringList{u"1 in-doubt"_s}, kWaitMs);
        QVERIFY(jig.command("in"));
        const Run run = finished(process);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"模块 1000（计划第2行，端口"_s + jig.device() + u"）状态不明"_s),
                 qPrintable(run.err));
        QTRY_COMPARE_WITH_TIMEOUT(setIds(jig.received()), (QStringList{u"1000"_s, u"1001"_s}),
                                  kWaitMs);
        QCOMPARE(resultsOf(batch.report), (QStringList{u"1 in-doubt"_s, u"2 ok"_s}));
        QCOMPARE(batch.pairState(u"1000"_s), withStore ? u"in-doubt"_s : QString());

        // Run again, the batch has nothing left to do but look at what its jig holds.
        QVERIFY(jig.command("out"));
        QCOMPARE(batch.run(jig).exitCode, 1);
        QTest::qWait(100);
        QCOMPARE(setIds(jig.received()).size(), 2);
    }

    // The module in doubt put back into a jig: the batch, run again, sets it again as its row,
    // verifies it, and the row is done. It is the same module, the only one to carry the ID.
    void aModuleInDoubtPutBack_data() { withAndWithoutStore_data(); }
    void aModuleInDoubtPutBack()
    {
        QFETCH(bool, withStore);
        const Batch batch(1, withStore);
        VirtualModuleProcess jig({u"--pulled-after-set"_s});
        QCOMPARE(batch.run(jig).exitCode, 1);
        QCOMPARE(resultsOf(batch.report), QStringList{u"1 in-doubt"_s});
        QVERIFY(jig.command("back"));
        const Run again = batch.run(jig);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err + again.out));
        QCOMPARE(resultsOf(batch.report), (QStringList{u"1 in-doubt"_s, u"1 ok"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(setIds(jig.received()), (QStringList{u"1000"_s, u"1000"_s}),
                                  kWaitMs);
        QCOMPARE(batch.pairState(u"1000"_s), withStore ? u"given"_s : QString());
    }

    // Killed right after a set frame went out: begun again, the batch says the row is in doubt
    // before it takes a module, and gives its ID to no other module.
    void killedAfterASetFrame_data() { withAndWithoutStore_data(); }
    void killedAfterASetFrame()
    {
        QFETCH(bool, withStore);
        const Batch batch(3, withStore);
        {
            // Late enough that the frame is seen before its confirmation can be heard.
            VirtualModuleProcess slow({u"--delay"_s, u"300"_s});
            QProcess process;
            batch.start(process, slow);
            QTRY_VERIFY_WITH_TIMEOUT(setIds(slow.received()).contains(u"1000"_s), kWaitMs);
            ::kill(pid_t(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished(kWaitMs));
        }
        QCOMPARE(resultsOf(batch.report), QStringList());
        QCOMPARE(reportLines(batch.report).size(), 1); // the intent alone

        VirtualModuleProcess next({u"--swap-after-set"_s, u"100"_s});
        const Run run = batch.run(next);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(u"模块 1000（计划第2行，端口"_s), qPrintable(run.err));
        QTRY_COMPARE_WITH_TIMEOUT(setIds(next.received()), (QStringList{u"1001"_s, u"1002"_s}),
                                  kWaitMs);
        QCOMPARE(resultsOf(batch.report), (QStringList{u"1 in-doubt"_s, u"2 ok"_s, u"3 ok"_s}));
        QCOMPARE(batch.pairState(u"1000"_s), withStore ? u"in-doubt"_s : QString());
    }
};

QTEST_GUILESS_MAIN(TestBatchFaults)
#include "tst_batch_faults.moc"
