// A batch begun again on its report after a crash, a stop or a lost store: which rows it does,
// which stay in doubt and which are settled, from the report's last lines and what the store says
// now; and the lines it adds so that the report alone tells the same. Nothing is sent: the batch is
// prepared on a pseudo-terminal and never started.
#include "FileContents.h"
#include "PseudoTerminal.h"
#include "protocol/Composition.h"
#include "production/BatchRun.h"
#include "production/StoreSync.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kLine = u"L1"_s;
const QString kNetwork = u"0001"_s;

QString idOfRow(int row)
{
    return QString::number(0x0FFF + row, 16).toUpper();
}

ParameterFields valuesOfRow(int row)
{
    ParameterFields values;
    values.nodeId = idOfRow(row);
    values.netId = kNetwork;
    values.powerIndex = 1;
    values.baudIndex = 4;
    values.channel = u"10"_s;
    values.userData = u"0000"_s;
    return values;
}

// What a module set as the row says when it is asked.
QString readBackOfRow(int row)
{
    CommandFrame frame = *CommandFrame::fromText(frameTextOf(composeFrameFields(valuesOfRow(row))));
    frame.setField(FrameField::Command, codeOf(FrameCommand::Query));
    frame.seal();
    return frame.text();
}

// "ROW RESULT [store-missed]": a report line of plan row ROW, as a batch writes it.
QByteArray reportLine(const QString& entry)
{
    const QStringList words = entry.split(u' ');
    const int row = words.at(0).toInt();
    const QString& result = words.at(1);
    QString detail =
        result == u"sending"_s ? composeFrameFields(valuesOfRow(row)).join(u' ') : QString();
    if (words.value(2) == u"store-missed"_s)
        detail = storeMissedNote();
    const QString after = result == u"ok"_s ? readBackOfRow(row) : QString();
    return QStringList{u"2026-12-17T08:00:0"_s + QString::number(row) + u".000+08:00"_s,
                       u"COM2"_s,
                       QString::number(row),
                       u"1.05"_s,
                       QString(),
                       after,
                       result,
                       detail,
                       idOfRow(row)}
               .join(u',')
               .toUtf8() +
           "\r\n";
}

// What an earlier run of the batch left in the store: "ID reserved|in-doubt|given|scrapped|freed",
// "ID given-elsewhere" for a module in doubt verified by another line since, "ID freed-then-given"
// for an ID an operator freed that another line then gave to a module of its own.
void leaveInStore(RecordsStore& store, const QString& report, const QStringList& pairs)
{
    const QString dead = store.beginRun(kLine, report);
    const QString other = store.beginRun(u"L2"_s, u"/elsewhere.csv"_s);
    for (const QString& entry : pairs) {
        const QString id = entry.section(u' ', 0, 0);
        const QString state = entry.section(u' ', 1, 1);
        const int row = id.toInt(nullptr, 16) - 0x0FFF;
        store.reserve(dead, kNetwork, id);
        if (state == u"reserved"_s)
            continue;
        QVERIFY(store.markSending(dead, {kNetwork, id, u"COM2"_s, row + 1,
                                         composeFrameFields(valuesOfRow(row)).join(u' ')}));
        ProductionRecord record;
        record.networkId = kNetwork;
        record.moduleId = id;
        record.after = readBackOfRow(row);
        if (state == u"given"_s) {
            record.result = u"ok"_s;
            record.line = kLine;
            store.record(dead, record);
        } else if (state == u"given-elsewhere"_s) {
            store.reserve(other, kNetwork, id, true);
            record.result = u"rework"_s;
            record.line = u"L2"_s;
            store.record(other, record);
        } else if (state == u"scrapped"_s || state == u"freed"_s ||
                   state == u"freed-then-given"_s) {
            store.settle(*store.holding(kNetwork, id),
                         state == u"scrapped"_s ? Settlement::Scrapped : Settlement::Free, u"L9"_s,
                         u"fitter"_s);
        }
        if (state == u"freed-then-given"_s) {
            store.reserve(other, kNetwork, id);
            record.result = u"ok"_s;
            record.line = u"L2"_s;
            store.record(other, record);
        }
    }
}

QString rowsText(const QList<int>& rows)
{
    QStringList words;
    for (const int row : rows)
        words.append(QString::number(row));
    return words.join(u' ');
}

} // namespace

class TestBatchResume : public QObject {
    Q_OBJECT

private slots:
    void resumed_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<QStringList>("report"); // lines of the earlier run
        QTest::addColumn<QStringList>("held");   // what the earlier run left in the store
        QTest::addColumn<QString>("toDo");
        QTest::addColumn<QString>("inDoubt");
        QTest::addColumn<int>("settled");
        QTest::addColumn<QStringList>("added"); // "ROW RESULT" lines the resumed run adds
        QTest::addColumn<QString>("pair");      // row 1's pair in the store after; "" free

        QTest::newRow("no store: an intent alone is in doubt")
            << false << QStringList{u"1 sending"_s} << QStringList{} << u"2 3"_s << u"1"_s << 0
            << QStringList{u"1 in-doubt"_s} << u""_s;
        QTest::newRow("no store: a row in doubt stays so, said once")
            << false << QStringList{u"1 sending"_s, u"1 in-doubt"_s} << QStringList{} << u"2 3"_s
            << u"1"_s << 0 << QStringList{} << u""_s;
        QTest::newRow("a taken row is settled, never tried again")
            << false << QStringList{u"1 taken"_s} << QStringList{} << u"2 3"_s << u""_s << 1
            << QStringList{} << u""_s;
        QTest::newRow("crashed between claim and intent: free")
            << true << QStringList{} << QStringList{u"1000 reserved"_s} << u"1 2 3"_s << u""_s << 0
            << QStringList{} << u""_s;
        QTest::newRow("crashed between intent and the store's mark: never sent")
            << true << QStringList{u"1 sending"_s} << QStringList{u"1000 reserved"_s} << u"1 2 3"_s
            << u""_s << 0 << QStringList{u"1 failed"_s} << u""_s;
        QTest::newRow("crashed after the frame: in doubt, the resumed run's")
            << true << QStringList{u"1 sending"_s} << QStringList{u"1000 in-doubt"_s} << u"2 3"_s
            << u"1"_s << 0 << QStringList{u"1 in-doubt"_s} << u"in-doubt"_s;
        QTest::newRow("crashed between the store's record and the report's")
            << true << QStringList{u"1 sending"_s} << QStringList{u"1000 given"_s} << u"2 3"_s
            << u""_s << 0 << QStringList{u"1 ok"_s} << u"given"_s;
        QTest::newRow("its module verified by another line meanwhile")
            << true << QStringList{u"1 sending"_s, u"1 in-doubt"_s}
            << QStringList{u"1000 given-elsewhere"_s} << u"2 3"_s << u""_s << 0
            << QStringList{u"1 ok"_s} << u"given"_s;
        QTest::newRow("scrapped by an operator meanwhile")
            << true << QStringList{u"1 sending"_s, u"1 in-doubt"_s}
            << QStringList{u"1000 scrapped"_s} << u"2 3"_s << u""_s << 1
            << QStringList{u"1 scrapped"_s} << u"scrapped"_s;
        QTest::newRow("freed by an operator meanwhile")
            << true << QStringList{u"1 sending"_s, u"1 in-doubt"_s}
            << QStringList{u"1000 freed"_s} << u"1 2 3"_s << u""_s << 0
            << QStringList{u"1 freed"_s} << u""_s;
        QTest::newRow("freed, then given by another line to a module of its own")
            << true << QStringList{u"1 sending"_s, u"1 in-doubt"_s}
            << QStringList{u"1000 freed-then-given"_s} << u"2 3"_s << u""_s << 1
            << QStringList{u"1 taken"_s} << u"given"_s;
        // Its module put back, the store went away before the new frame's mark: the row stays in
        // doubt, and so does its ID when the line the store missed is written there.
        QTest::newRow("the store lost as a module in doubt came back")
            << true
            << QStringList{u"1 sending"_s, u"1 in-doubt"_s, u"1 sending"_s,
                           u"1 in-doubt store-missed"_s}
            << QStringList{u"1000 in-doubt"_s} << u"2 3"_s << u"1"_s << 0 << QStringList{}
            << u"in-doubt"_s;
        // The batch ran without a store, or on another one: this store learns of the doubt.
        QTest::newRow("a store that never heard of the row")
            << true << QStringList{u"1 sending"_s, u"1 in-doubt"_s} << QStringList{} << u"2 3"_s
            << u"1"_s << 0 << QStringList{} << u"in-doubt"_s;
        // The store went away between the module's claim and its record; the report kept the
        // module, noting what the store missed. Begun again, the batch writes it there first.
        QTest::newRow("the store lost at a record: written there first")
            << true << QStringList{u"1 sending"_s, u"1 ok store-missed"_s}
            << QStringList{u"1000 in-doubt"_s} << u"2 3"_s << u""_s << 0 << QStringList{}
            << u"given"_s;
    }

    void resumed()
    {
        QFETCH(bool, store);
        QFETCH(QStringList, report);
        QFETCH(QStringList, held);
        QTemporaryDir folder;
        const QString plan = folder.filePath(u"plan.csv"_s);
        const QString reportPath = folder.filePath(u"report.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                        "next,0001,1,4,10,0000\nnext,0001,1,4,10,0000\n");
        QByteArray written = "time,port,row,version,before,after,result,detail,id\r\n";
        for (const QString& line : report)
            written += reportLine(line);
        writeFile(reportPath, written);
        RecordsAddress address;
        if (store) {
            address.kind = RecordsAddress::Kind::Sqlite;
            address.path = folder.filePath(u"records.sqlite"_s);
            leaveInStore(*RecordsStore::open(address), QFileInfo(reportPath).absoluteFilePath(),
                         held);
        }

        PseudoTerminal jig;
        BatchSettings settings;
        settings.plan = plan;
        settings.report = reportPath;
        settings.ports = {jig.device};
        settings.records = address;
        settings.productionLine = kLine;
        BatchRun run(settings, {});
        run.prepare();

        QList<int> inDoubt;
        for (const RowInDoubt& row : run.inDoubtAtStart())
            inDoubt.append(row.row.row);
        QTEST(rowsText(inDoubt), "inDoubt");
        QTEST(int(run.rowsSettled()), "settled");
        QFETCH(QString, toDo);
        QCOMPARE(run.rowsToDo(), toDo.split(u' ', Qt::SkipEmptyParts).size());
        QStringList added;
        for (const QStringList& cells : reportLines(reportPath).mid(report.size()))
            added.append(cells.value(2) + u' ' + cells.value(6));
        QTEST(added, "added");
        if (!inDoubt.isEmpty()) {
            QCOMPARE(run.inDoubtAtStart().first().port, u"COM2"_s);
            QCOMPARE(run.inDoubtAtStart().first().row.values.nodeId, u"1000"_s);
        }
        if (!store)
            return;
        const auto after = RecordsStore::open(address, RecordsStore::Access::Read);
        const std::optional<PairHolding> pair = after->holding(kNetwork, u"1000"_s);
        QTEST(pair ? pairStateWord(pair->state) : QString(), "pair");
    }
};

QTEST_GUILESS_MAIN(TestBatchResume)
#include "tst_batch_resume.moc"
