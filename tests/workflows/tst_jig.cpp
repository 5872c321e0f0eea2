// A batch's jig on scripted modules and a fake clock: modules that pass, fail and go, lines that
// fail, rows that move between jigs, and stopping.
#include "ScriptedModule.h"
#include "workflows/Jig.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Script = ScriptedModule::Script;
using Confirmation = ScriptedModule::Confirmation;

// Drives a Jig against a ScriptedModule, which stands in for both the port and the module on it,
// with a RowQueue supplying plan rows and a recorder callback collecting the outcomes. A Script
// decides how the module misbehaves, and each tick moves the fake clock and the jig together, so
// no real time passes. The tests then compare what was recorded, the state the jig came to rest
// in, the rows still in the queue and, where it matters, the commands sent. Script is declared as
// a metatype because it travels through QTest data columns.
Q_DECLARE_METATYPE(Script)

namespace {

// Plan rows "1000,0001,1,<speed>,10,0000" and on, one line each from line 2.
QList<PlanRow> planRows(int count, int speed = 4)
{
    QList<PlanRow> rows;
    for (int row = 1; row <= count; ++row) {
        ParameterFields values;
        values.nodeId = QString::number(0x1000 + row - 1, 16);
        values.netId = u"0001"_s;
        values.powerIndex = 1;
        values.baudIndex = speed;
        values.channel = u"10"_s;
        values.userData = u"0000"_s;
        rows.append({row, row + 1, values, false});
    }
    return rows;
}

// What the recorder was given, as "row ok" or "row failed: detail".
struct Records {
    // The line is appended before the recorder answers, so a record refused through writable =
    // false still shows up here.
    QStringList lines;
    bool writable = true;

    Jig::Recorder recorder()
    {
        // The callback captures this, so the Records object must stay in place and outlive any jig
        // holding the recorder.
        return [this](const ModuleRecord& record) {
            lines.append(QString::number(record.row) +
                         (record.ok ? u" ok"_s : u" failed: "_s + record.detail));
            return writable;
        };
    }
};

Script with(const std::function<void(Script&)>& edit)
{
    // Edits start from a default Script, so a case states only what differs from a module that
    // behaves.
    Script script;
    edit(script);
    return script;
}

// Ticks the jig until `until` holds or ten seconds of fake time passed.
void runUntil(Jig& jig, ScriptedModule& module, const std::function<bool()>& until)
{
    // The condition is tested before each tick, so nothing moves if it already holds. Running out
    // of ticks is not reported: callers have to check afterwards that the state they waited for
    // was reached.
    for (int tick = 0; tick < 100 && !until(); ++tick)
        module.tick(jig);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. In each test the module, queue and records are declared before the jig, so that they
// outlive the jig that works on them.
class TestJig : public QObject {
    Q_OBJECT

private slots:
    void modules_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("speed"); // the rows' module speed index
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("state"); // after 20 s
        // Rows in the queue at the end, counting those handed back: a failed module leaves its row
        // here, so one row that failed gives 1 and rows that were done give 0.
        QTest::addColumn<int>("left");

        // The swap puts a fresh module in after each set, which lets one jig work through both
        // rows and reach Done with an empty queue.
        const Script swapping = with([](Script& s) { s.swapAfterSetMs = 300; });
        QTest::newRow("modules swapped after their sets, each row done")
            << swapping << "ARV_B" << 4 << 2 << QStringList{u"1 ok"_s, u"2 ok"_s}
            << int(JigState::Done) << 0;
        QTest::newRow("a version reply that is no version")
            << with([](Script& s) { s.versionReply = QByteArray::fromHex("AA5C00"); }) << "ARV_B"
            << 4 << 1 << QStringList{u"1 failed: 版本回复无效：'AA' is not a valid integer value"_s}
            << int(JigState::WaitingForRemoval) << 1;
        QTest::newRow("no version reply")
            << with([](Script& s) { s.versionReply.clear(); }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 读取版本时模块没有响应"_s}
            << int(JigState::WaitingForRemoval) << 1;
        QTest::newRow("no confirmation")
            << with([](Script& s) { s.confirmation = Confirmation::Missing; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 模块没有确认设置"_s} << int(JigState::WaitingForRemoval)
            << 1;
        // The module confirms the set but answers the read-back with its old values, so the
        // failure shows only in the comparison. The detail lists just the fields that differ:
        // speed index 4 and user data 0000 are not named.
        QTest::newRow("a module that keeps its settings")
            << with([](Script& s) { s.keepsSettings = true; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 读回的设置与所设置的不同：模块ID 读回0000，应为1000；"
                           u"组网ID 读回0000，应为0001；RF Power 读回00，应为01；"
                           u"RF信道 读回64，应为10"_s}
            << int(JigState::WaitingForRemoval) << 1;
        // The refusal comes once the set frame is out, so the module may have changed without
        // being checked. That is why a failure is recorded although the jig ends Lost.
        QTest::newRow("the port refuses the module's new speed")
            << with([](Script& s) { s.refusesSpeed = true; }) << "NV_80A" << 5 << 1
            << QStringList{u"1 failed: 端口P：the speed was refused（设置帧已发出，没有核对）"_s}
            << int(JigState::Lost) << 1;
        // Sends are counted from the start: 5C finds the module, 5D reads its version, 5A sets it
        // and a second 5C reads it back. Losing the adapter after send 3 therefore hits the wait
        // for the confirmation, after send 4 the read-back, and after send 2 the version read.
        QTest::newRow("adapter gone while the set awaits its confirmation")
            << with([](Script& s) { s.lostAfterSend = 3; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 端口P已断开（设置帧已发出，没有核对）"_s}
            << int(JigState::Lost) << 1;
        QTest::newRow("adapter gone during the read-back")
            << with([](Script& s) { s.lostAfterSend = 4; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 端口P已断开（设置帧已发出，没有核对）"_s}
            << int(JigState::Lost) << 1;
        QTest::newRow("adapter gone during the version read: nothing set, nothing recorded")
            << with([](Script& s) { s.lostAfterSend = 2; }) << "ARV_B" << 4 << 1 << QStringList{}
            << int(JigState::Lost) << 1;
        QTest::newRow("adapter gone while waiting for a module") << with([](Script& s) {
            // With no module answering, the sends are repeated attempts to find one, so the third
            // is not a set frame here. No row was worked on, hence no record.
            s.silent = true;
            s.lostAfterSend = 3;
        }) << "ARV_B" << 4 << 1 << QStringList{} << int(JigState::Lost)
                                                                 << 1;
        // The module is already gone when the failure is recorded, so the jig goes on to
        // WaitingForModule instead of waiting for a removal as it does after the other failures.
        QTest::newRow("module pulled during the verification, then the jig waits")
            << with([](Script& s) { s.pulledAfterSend = 3; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 设置后查询，模块没有响应"_s}
            << int(JigState::WaitingForModule) << 1;
    }

    void modules()
    {
        QFETCH(Script, script);
        QFETCH(QString, type);
        QFETCH(int, speed);
        QFETCH(int, rows);
        ScriptedModule module(u"P"_s, script);
        RowQueue queue(planRows(rows, speed));
        Records records;
        // The port name P is the one that appears in the expected details, and 9600 is the speed
        // the jig is given to start with, apart from the row's own speed index.
        Jig jig(u"P"_s, module, queue, ModuleType(type), 9600, records.recorder());
        module.run(jig);
        QTEST(records.lines, "records");
        QTEST(int(jig.state()), "state");
        QTEST(int(queue.left()), "left");
        // Every record that was accepted counts once, as passed or as failed.
        QCOMPARE(jig.passed() + jig.failed(), records.lines.size());
    }

    // A row whose module failed goes back, and the next module of any jig takes it; the faulty
    // module may stay in its jig, which stops once the plan is done.
    void aRowHandedBackIsTakenByAnotherJig()
    {
        // One row shared by two jigs: the second can only get it if the first gives it back.
        RowQueue queue(planRows(1));
        Records records;
        ScriptedModule faulty(u"A"_s, with([](Script& s) { s.keepsSettings = true; }));
        ScriptedModule good(u"B"_s);
        good.takeOut(); // its module comes once the first has failed
        Jig first(u"A"_s, faulty, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                  records.recorder());
        Jig second(u"B"_s, good, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                   records.recorder());
        first.start(faulty.now());
        second.start(good.now());
        bool waiting = true;
        // Each module has its own clock, so both are ticked in every pass to keep the jigs in
        // step.
        for (int tick = 0; tick < 200 && !(first.finished() && second.finished()); ++tick) {
            faulty.tick(first);
            good.tick(second);
            // std::exchange is reached only while exactly one record exists and yields true only
            // the first time, so the good module is pressed in once, after the failure, and not
            // again on later ticks.
            if (records.lines.size() == 1 && std::exchange(waiting, false))
                good.pressIn();
        }
        // The size is checked first because first() and last() below must not be called on an
        // empty list.
        QVERIFY2(records.lines.size() == 2, qPrintable(records.lines.join(u'\n')));
        QVERIFY2(records.lines.first().startsWith(u"1 failed: 读回的设置与所设置的不同"_s),
                 qPrintable(records.lines.first()));
        QCOMPARE(records.lines.last(), u"1 ok"_s);
        QCOMPARE(int(first.state()), int(JigState::Done));
        QCOMPARE(int(second.state()), int(JigState::Done));
        QCOMPARE(good.settings().digits(FrameField::ModuleId), u"1000"_s);
    }

    // Before a set frame goes out the row's ID is claimed. One given elsewhere is recorded as
    // taken and its module, untouched, takes the next row; a store that cannot be asked sets
    // nothing more.
    void claimsBeforeTheSet_data()
    {
        QTest::addColumn<QStringList>("verdicts"); // for the claims in turn: granted, taken, failed
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("moduleId"); // what the module carries at the end
        // A taken row does not go back to the queue, while one whose claim could not be asked
        // does. With two rows, one grant leaves 1, two taken leave 0 and a failed claim leaves 2.
        QTest::addColumn<int>("left");
        QTest::newRow("granted") << QStringList{u"granted"_s} << QStringList{u"1 ok"_s} << u"1000"_s
                                 << 1;
        QTest::newRow("taken, then the next row on the same module")
            << QStringList{u"taken"_s, u"granted"_s} << QStringList{u"1 taken: 已给出"_s, u"2 ok"_s}
            << u"1001"_s << 0;
        QTest::newRow("every row taken")
            << QStringList{u"taken"_s, u"taken"_s}
            << QStringList{u"1 taken: 已给出"_s, u"2 taken: 已给出"_s} << u"0000"_s << 0;
        QTest::newRow("the store cannot be asked")
            << QStringList{u"failed"_s} << QStringList{} << u"0000"_s << 2;
    }

    void claimsBeforeTheSet()
    {
        QFETCH(QStringList, verdicts);
        ScriptedModule module(u"P"_s);
        RowQueue queue(planRows(2));
        QStringList records;
        // Any record that is not ok is labelled taken here, so an ordinary failure would still
        // break the comparison through its different detail.
        const auto recorder = [&records](const ModuleRecord& record) {
            records.append(QString::number(record.row) +
                           (record.ok ? u" ok"_s : u" taken: "_s + record.detail));
            return true;
        };
        qsizetype claims = 0;
        const auto claimer = [&](const PlanRow&, const QString&) {
            // Claims beyond the listed verdicts are granted, so an unexpected extra claim would
            // show up as an extra record or a changed module ID.
            const QString verdict = verdicts.value(claims++, u"granted"_s);
            if (verdict == u"taken"_s)
                return Jig::Claim{Jig::Claim::Verdict::Taken, {u"已给出"_s, u"已给出"_s}, {}};
            if (verdict == u"failed"_s)
                return Jig::Claim{Jig::Claim::Verdict::Failed, {}, {}};
            return Jig::Claim{};
        };
        Jig jig(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600, recorder,
                claimer);
        jig.start(module.now());
        runUntil(jig, module, [&] {
            // Waiting for the record count alone is not enough: the jig must also have settled
            // into WaitingForRemoval. With a failed claim no record ever comes, so only finished()
            // can end that wait early.
            return jig.finished() || (records.size() == verdicts.size() &&
                                      jig.state() == JigState::WaitingForRemoval);
        });
        QTEST(records, "records");
        QTEST(module.settings().digits(FrameField::ModuleId), "moduleId");
        QTEST(int(queue.left()), "left");
        // Taken rows have a counter of their own, which must match the number of taken verdicts
        // handed out.
        QCOMPARE(jig.taken(), int(verdicts.count(u"taken"_s)));
    }

    // A module that already carries the row's ID is the one it was given to: re-work.
    void aModuleCarryingTheIdIsRework()
    {
        ScriptedModule module(u"P"_s);
        QList<ModuleRecord> records;
        const auto recorder = [&records](const ModuleRecord& record) {
            records.append(record);
            return true;
        };
        const auto granted = [](const PlanRow&, const QString&) { return Jig::Claim{}; };
        RowQueue first(planRows(1));
        Jig jig(u"P"_s, module, first, ModuleType(ModuleType::Model::ARVB), 9600, recorder,
                granted);
        jig.start(module.now());
        // The wait ends at the first record, and from then on only the later jig is ticked. The
        // module keeps both its clock and its new ID 1000, which is what the second run finds.
        runUntil(jig, module, [&] { return records.size() == 1; });
        // The same module, now carrying row 1's ID, set again by a later run.
        RowQueue again(planRows(1));
        Jig later(u"P"_s, module, again, ModuleType(ModuleType::Model::ARVB), 9600, recorder,
                  granted);
        later.start(module.now());
        runUntil(later, module, [&] { return records.size() == 2; });
        QCOMPARE(records.size(), 2);
        // On the first run the module still carried 0000, not the row's 1000, so the same row on
        // the same module is re-work only the second time.
        QVERIFY(!records.first().rework);
        QVERIFY(records.last().ok);
        QVERIFY(records.last().rework);
        QCOMPARE(records.last().networkId, u"0001"_s);
        // After AA 5A come the node ID 1000 and the network ID 0001, high byte first, as 10 00 00
        // 01.
        QVERIFY(records.last().settings.startsWith(u"AA 5A 10 00 00 01"_s));
    }

    // Stopped, a jig finishes and records the module in hand, and takes no other; halted, it
    // sends no more set frames: a module not yet set is left as it was.
    void stoppedWithAModuleInHand_data()
    {
        QTest::addColumn<bool>("halt");
        QTest::addColumn<int>("at"); // the state the jig is stopped in
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("left");
        const QStringList set{u"1 ok"_s};
        QTest::newRow("stopped reading the version")
            << false << int(JigState::Reading) << set << "5C 5D 5A 5C" << 1;
        QTest::newRow("stopped awaiting the confirmation")
            << false << int(JigState::Writing) << set << "5C 5D 5A 5C" << 1;
        // The set frame 5A has not gone out yet, so halting ends after 5C 5D with no record and
        // both rows in the queue. A plain stop at the same point still completes the set.
        QTest::newRow("halted reading the version")
            << true << int(JigState::Reading) << QStringList{} << "5C 5D" << 2;
        // Here the set is already out, so even a halted jig reads it back and records the module,
        // and the outcome matches that of a stop.
        QTest::newRow("halted awaiting the confirmation")
            << true << int(JigState::Writing) << set << "5C 5D 5A 5C" << 1;
    }

    void stoppedWithAModuleInHand()
    {
        QFETCH(bool, halt);
        QFETCH(int, at);
        // Answers take 250 ms, longer than a tick, so the short Reading and Writing states last
        // long enough for runUntil to catch them.
        ScriptedModule module(u"P"_s, with([](Script& s) { s.answerAfterMs = 250; }));
        RowQueue queue(planRows(2));
        Records records;
        Jig jig(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                records.recorder());
        jig.start(module.now());
        runUntil(jig, module, [&] { return int(jig.state()) == at; });
        // Confirms the jig really is in the wanted state, since runUntil gives up silently and the
        // stop would otherwise hit some other moment.
        QCOMPARE(int(jig.state()), at);
        if (halt)
            jig.halt();
        else
            jig.stop();
        runUntil(jig, module, [&] { return jig.finished(); });
        QCOMPARE(int(jig.state()), int(JigState::Done));
        QTEST(records.lines, "records");
        QTEST(module.commands(), "commands");
        QTEST(int(queue.left()), "left");
    }

    // A record the report cannot take halts the jig, as the batch halts them all: no module is
    // taken after it, and the row, not done as far as the report knows, is given back once.
    void aModuleThatCannotBeRecordedHaltsTheJig_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("left");
        // A second module is swapped in while a row is still available, yet the commands end with
        // the first module's read-back: the halt keeps the jig from starting on it.
        QTest::newRow("a module set") << with([](Script& s) { s.swapAfterSetMs = 300; }) << "1 ok"
                                      << "5C 5D 5A 5C" << 2;
        // The module failed and its record is refused as well, two grounds for handing back the
        // same row, which must still return only once.
        QTest::newRow("a module whose version read failed")
            << with([](Script& s) { s.versionReply = QByteArray::fromHex("0A0B0C"); })
            << "1 failed: 版本回复无效：'0A' is not a valid integer value"
            << "5C 5D" << 2;
    }

    void aModuleThatCannotBeRecordedHaltsTheJig()
    {
        QFETCH(Script, script);
        QFETCH(int, left);
        ScriptedModule module(u"P"_s, script);
        RowQueue queue(planRows(2));
        Records records;
        records.writable = false;
        // The recorder has to call halt() on the very jig it is passed to, so the optional is
        // declared first and captured by reference, and the jig is built into it afterwards. The
        // recorder must not run before emplace has finished.
        std::optional<Jig> jig;
        const Jig::Recorder write = records.recorder();
        jig.emplace(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                    [&](const ModuleRecord& written) {
                        const bool recorded = write(written);
                        jig->halt();
                        return recorded;
                    });
        module.run(*jig);
        QFETCH(QString, record);
        QCOMPARE(records.lines, QStringList{record});
        QCOMPARE(int(jig->state()), int(JigState::Done));
        // A refused record counts neither as passed nor as failed, although its line was
        // collected.
        QCOMPARE(jig->passed() + jig->failed(), 0);
        QTEST(module.commands(), "commands");
        QCOMPARE(queue.left(), left);
        QStringList taken;
        // Drains the queue to see which rows are in it. removeDuplicates() returns how many
        // entries it dropped, so 0 means that no row was handed back twice, which the count alone
        // would not prove.
        while (const std::optional<PlanRow> row = queue.take())
            taken.append(QString::number(row->row));
        QCOMPARE(taken.size(), left);
        QCOMPARE(taken.removeDuplicates(), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestJig)
#include "tst_jig.moc"
