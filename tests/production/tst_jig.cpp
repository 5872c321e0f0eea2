// A batch's jig on scripted modules and a fake clock: modules that pass, fail and go, lines that
// fail, rows that move between jigs, rows left in doubt and the modules that bring them back,
// late answers, and stopping.
#include "production/Jig.h"
#include "protocol/Composition.h"
#include "session/ScriptedModule.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Script = ScriptedModule::Script;
using Confirmation = ScriptedModule::Confirmation;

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

// The settings a module carries once the row was set on it.
CommandFrame settingsOf(const PlanRow& row)
{
    return *CommandFrame::fromText(frameTextOf(composeFrameFields(row.values)));
}

// What the recorder was given, as "row sending", "row ok" or "row failed: detail".
struct Records {
    QStringList lines;
    QList<ReportRow> records;
    bool writable = true;
    bool intentsWritable = true;

    Jig::Recorder recorder()
    {
        return [this](ReportRow& record) {
            records.append(record);
            const bool intent = record.result == ModuleResult::Sending;
            QString line = QString::number(record.row) + u' ' + resultWord(record.result);
            if (!intent && !record.ok())
                line += u": "_s + record.detail;
            lines.append(line);
            return intent ? intentsWritable : writable;
        };
    }
};

Script with(const std::function<void(Script&)>& edit)
{
    Script script;
    edit(script);
    return script;
}

// Ticks the jig until `until` holds or ten seconds of fake time passed.
void runUntil(Jig& jig, ScriptedModule& module, const std::function<bool()>& until)
{
    for (int tick = 0; tick < 100 && !until(); ++tick)
        module.tick(jig);
}

Jig jigOn(ScriptedModule& module, RowQueue& rows, Records& records,
          const QString& type = u"ARV_B"_s)
{
    return Jig(module.port(), module, rows, ModuleType(type), 9600, records.recorder());
}

} // namespace

class TestJig : public QObject {
    Q_OBJECT

private slots:
    // Once its intent is written a set frame goes out; a module whose set went out and was not
    // proved by a read-back leaves its row in doubt, never back among the rows to do.
    void modules_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("speed"); // the rows' module speed index
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("state"); // after 20 s
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("inDoubt");

        const Script swapping = with([](Script& s) { s.swapAfterSetMs = 300; });
        const int waiting = int(JigState::WaitingForRemoval);
        const int lost = int(JigState::Lost);
        QTest::newRow("modules swapped after their sets, each row done")
            << swapping << "ARV_B" << 4 << 2
            << QStringList{u"1 sending"_s, u"1 ok"_s, u"2 sending"_s, u"2 ok"_s}
            << int(JigState::Done) << 0 << 0;
        QTest::newRow("a version reply that is no version: nothing sent")
            << with([](Script& s) { s.versionReply = QByteArray::fromHex("AA5C00"); }) << "ARV_B"
            << 4 << 1 << QStringList{u"1 failed: 版本回复无效：'AA' is not a valid integer value"_s}
            << waiting << 1 << 0;
        QTest::newRow("no version reply: nothing sent")
            << with([](Script& s) { s.versionReply.clear(); }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 读取版本时模块没有响应"_s} << waiting << 1 << 0;
        QTest::newRow("no confirmation: the module may have taken the set")
            << with([](Script& s) { s.confirmation = Confirmation::Missing; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 sending"_s, u"1 in-doubt: 模块没有确认设置"_s} << int(JigState::Done)
            << 0 << 1;
        QTest::newRow("read back without the row's ID: the row is free")
            << with([](Script& s) { s.keepsSettings = true; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 sending"_s,
                           u"1 failed: 读回的设置与所设置的不同：模块ID 读回0000，应为1000；"
                           u"组网ID 读回0000，应为0001；RF Power 读回00，应为01；"
                           u"RF信道 读回64，应为10"_s}
            << waiting << 1 << 0;
        QTest::newRow("confirmed, then the port refuses the module's new speed")
            << with([](Script& s) { s.refusesSpeed = true; }) << "NV_80A" << 5 << 1
            << QStringList{u"1 sending"_s,
                           u"1 in-doubt: 端口P：the speed was refused（设置帧已发出，没有核对）"_s}
            << lost << 0 << 1;
        QTest::newRow("port lost after the frame, before its confirmation")
            << with([](Script& s) { s.lostAfterSend = 3; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 sending"_s, u"1 in-doubt: 端口P已断开（设置帧已发出，没有核对）"_s}
            << lost << 0 << 1;
        QTest::newRow("port lost during the read-back")
            << with([](Script& s) { s.lostAfterSend = 4; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 sending"_s, u"1 in-doubt: 端口P已断开（设置帧已发出，没有核对）"_s}
            << lost << 0 << 1;
        QTest::newRow("port lost during the version read: nothing set, nothing recorded")
            << with([](Script& s) { s.lostAfterSend = 2; }) << "ARV_B" << 4 << 1 << QStringList{}
            << lost << 1 << 0;
        QTest::newRow("port lost while waiting for a module") << with([](Script& s) {
            s.silent = true;
            s.lostAfterSend = 3;
        }) << "ARV_B" << 4 << 1 << QStringList{} << lost << 1 << 0;
        QTest::newRow("pulled after confirming, before the read-back")
            << with([](Script& s) { s.pulledAfterSend = 3; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 sending"_s, u"1 in-doubt: 设置后查询，模块没有响应"_s}
            << int(JigState::Done) << 0 << 1;
        // Asked every 100 ms, a module that answers in 250 ms answers questions asked before its
        // version: those answers are settings, never a version, and come before it.
        QTest::newRow("late answers to earlier questions are passed over")
            << with([](Script& s) { s.answerAfterMs = 250; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 sending"_s, u"1 ok"_s} << int(JigState::Done) << 0 << 0;
        // A module too slow for the version read fails once, then answers on: it is still there,
        // so the jig waits for it to be taken out instead of taking it for a new one.
        QTest::newRow("a module that answers too late fails once")
            << with([](Script& s) { s.answerAfterMs = 700; }) << "ARV_B" << 4 << 1
            << QStringList{u"1 failed: 读取版本时模块没有响应"_s} << waiting << 1 << 0;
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
        Jig jig = jigOn(module, queue, records, type);
        module.run(jig);
        QTEST(records.lines, "records");
        QTEST(int(jig.state()), "state");
        QTEST(int(queue.left()), "left");
        QTEST(int(queue.inDoubt().size()), "inDoubt");
        QCOMPARE(jig.inDoubt(), int(queue.inDoubt().size()));
        QCOMPARE(jig.passed() + jig.failed() + jig.inDoubt(),
                 int(records.lines.size() - records.lines.filter(u" sending"_s).size()));
        // No set frame ever left before its intent was written.
        QCOMPARE(module.commands().count(u"5A"_s), int(records.lines.filter(u" sending"_s).size()));
    }

    // A module that falls silent after its set frame has left: the next to answer is another, and
    // takes the next row, though it says just what the first said before its set.
    void aModuleSilentAfterItsSetHasLeft()
    {
        ScriptedModule module(u"P"_s, with([](Script& s) { s.pulledAfterSend = 3; }));
        RowQueue queue(planRows(2));
        Records records;
        Jig jig = jigOn(module, queue, records);
        jig.start(module.now());
        runUntil(jig, module, [&] { return records.lines.size() == 2; });
        QCOMPARE(records.lines,
                 (QStringList{u"1 sending"_s, u"1 in-doubt: 设置后查询，模块没有响应"_s}));
        module.pressIn();
        runUntil(jig, module, [&] { return jig.finished(); });
        QCOMPARE(records.lines.mid(2), (QStringList{u"2 sending"_s, u"2 ok"_s}));
        QCOMPARE(queue.inDoubt().size(), 1);
    }

    // A row whose module failed goes back, and the next module of any jig takes it; the faulty
    // module may stay in its jig, which stops once the plan is done.
    void aRowHandedBackIsTakenByAnotherJig()
    {
        RowQueue queue(planRows(1));
        Records records;
        ScriptedModule faulty(u"A"_s, with([](Script& s) { s.keepsSettings = true; }));
        ScriptedModule good(u"B"_s);
        good.takeOut(); // its module comes once the first has failed
        Jig first = jigOn(faulty, queue, records);
        Jig second = jigOn(good, queue, records);
        first.start(faulty.now());
        second.start(good.now());
        bool waiting = true;
        for (int tick = 0; tick < 200 && !(first.finished() && second.finished()); ++tick) {
            faulty.tick(first);
            good.tick(second);
            if (records.lines.size() == 2 && std::exchange(waiting, false))
                good.pressIn();
        }
        QVERIFY2(records.lines.size() == 4, qPrintable(records.lines.join(u'\n')));
        QVERIFY2(records.lines.at(1).startsWith(u"1 failed: 读回的设置与所设置的不同"_s),
                 qPrintable(records.lines.at(1)));
        QCOMPARE(records.lines.last(), u"1 ok"_s);
        QCOMPARE(records.records.last().port, u"B"_s);
        QCOMPARE(int(first.state()), int(JigState::Done));
        QCOMPARE(int(second.state()), int(JigState::Done));
        QCOMPARE(good.settings().digits(FrameField::ModuleId), u"1000"_s);
    }

    // A module in doubt is known by the ID it carries: put back into any jig, it gets its own row
    // again, is set and verified, and the row is done as re-work; a fresh module never takes a row
    // in doubt.
    void aModuleInDoubtComesBack_data()
    {
        QTest::addColumn<bool>("carriesTheId");
        QTest::addColumn<int>("rowsToDo");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("inDoubt"); // rows still in doubt at the end
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<int>("left");

        QTest::newRow("the module in doubt, back in a jig")
            << true << 1 << QStringList{u"1 sending"_s, u"1 ok"_s} << 0 << u"1000"_s << 1;
        QTest::newRow("a fresh module takes the next row to do")
            << false << 1 << QStringList{u"2 sending"_s, u"2 ok"_s} << 1 << u"1001"_s << 0;
        // With nothing left to do the jig still looks at what it holds before it ends.
        QTest::newRow("nothing else to do, the module in doubt in the jig")
            << true << 0 << QStringList{u"1 sending"_s, u"1 ok"_s} << 0 << u"1000"_s << 0;
        QTest::newRow("nothing else to do, a fresh module in the jig")
            << false << 0 << QStringList{} << 1 << u"0000"_s << 0;
    }

    void aModuleInDoubtComesBack()
    {
        QFETCH(bool, carriesTheId);
        QFETCH(int, rowsToDo);
        const QList<PlanRow> plan = planRows(2);
        ScriptedModule module(u"P"_s);
        if (carriesTheId) {
            // It took the set, all but its power: it was pulled before anything was checked.
            CommandFrame carried = settingsOf(plan.at(0));
            carried.setField(FrameField::Power, 0);
            module.pressIn(carried);
        }
        RowQueue queue(plan.mid(1, rowsToDo),
                       {{plan.at(0), u"Q"_s, u"2026-12-17T08:00:00+08:00"_s}});
        Records records;
        Jig jig = jigOn(module, queue, records);
        module.run(jig);
        QTEST(records.lines, "records");
        QTEST(int(queue.inDoubt().size()), "inDoubt");
        QTEST(module.settings().digits(FrameField::ModuleId), "moduleId");
        if (carriesTheId) {
            QVERIFY(records.records.last().rework);
            QCOMPARE(module.settings().digits(FrameField::Power), u"01"_s);
        }
        QTEST(int(queue.left()), "left");
    }

    // A module in doubt whose set changed its speed listens at that speed only: put back, it is
    // heard all the same, set again and verified.
    void aModuleInDoubtAtItsNewSpeedIsHeard()
    {
        const QList<PlanRow> plan = planRows(1, 5); // 19200 bit/s
        ScriptedModule module(u"P"_s, with([](Script& s) { s.hearsAt = 19200; }));
        module.pressIn(settingsOf(plan.at(0)));
        RowQueue queue({}, {{plan.at(0), u"Q"_s, {}}});
        Records records;
        Jig jig = jigOn(module, queue, records, u"NV_80A"_s);
        module.run(jig);
        QCOMPARE(records.lines, (QStringList{u"1 sending"_s, u"1 ok"_s}));
        QVERIFY(module.speeds().contains(19200));
        QCOMPARE(int(jig.state()), int(JigState::Done));
    }

    // An "auto" row whose module failed takes the lowest free ID again, not the one it had, which
    // another line may have taken since.
    void anAutoRowFailedTakesAFreshId()
    {
        ScriptedModule module(u"P"_s, with([](Script& s) { s.keepsSettings = true; }));
        PlanRow row = planRows(1).first();
        row.autoId = true;
        row.values.nodeId.clear();
        RowQueue queue({row});
        Records records;
        QStringList asked;
        int given = 0x2000;
        const auto claimer = [&](const PlanRow& claimed, const QString&) {
            asked.append(claimed.values.nodeId);
            return Jig::Claim{Jig::Claim::Verdict::Granted, {}, QString::number(given++, 16)};
        };
        Jig jig(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                records.recorder(), claimer);
        jig.start(module.now());
        runUntil(jig, module, [&] { return records.lines.size() == 2; });
        module.takeOut();
        runUntil(jig, module, [&] { return jig.state() == JigState::WaitingForModule; });
        module.pressIn();
        runUntil(jig, module, [&] { return asked.size() == 2; });
        QCOMPARE(asked, (QStringList{QString(), QString()}));
    }

    // A module another batch left in doubt whose ID was scrapped meanwhile: its row of no plan is
    // settled as taken, and the plan's rows are counted as they were.
    void anotherBatchsModuleWhoseIdWasScrapped()
    {
        ScriptedModule module(u"P"_s);
        RowQueue queue(planRows(1));
        Records records;
        PlanRow foreign = planRows(2).at(1);
        foreign.row = 0;
        foreign.line = 0;
        int claims = 0;
        const auto claimer = [&](const PlanRow&, const QString&) {
            return ++claims == 1
                       ? Jig::Claim{Jig::Claim::Verdict::Taken, {u"报废"_s, u"报废"_s}, {}}
                       : Jig::Claim{};
        };
        bool returned = false;
        const auto returning = [&](const QString&) {
            return std::exchange(returned, true) ? std::optional<PlanRow>() : foreign;
        };
        Jig jig(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                records.recorder(), claimer, returning);
        module.run(jig);
        QCOMPARE(records.lines, (QStringList{u"0 taken: 报废"_s, u"1 sending"_s, u"1 ok"_s}));
        QCOMPARE(int(jig.state()), int(JigState::Done));
        QCOMPARE(queue.left(), 0);
    }

    // A module in doubt whose second attempt proves nothing either stays in doubt.
    void aModuleBackInDoubtThatFailsAgainStaysInDoubt()
    {
        const QList<PlanRow> plan = planRows(1);
        ScriptedModule module(u"P"_s, with([](Script& s) { s.versionReply.clear(); }));
        module.pressIn(settingsOf(plan.at(0)));
        RowQueue queue({}, {{plan.at(0), u"Q"_s, {}}});
        Records records;
        Jig jig = jigOn(module, queue, records);
        jig.start(module.now());
        runUntil(jig, module, [&] { return !records.lines.isEmpty(); });
        QCOMPARE(records.lines, QStringList{u"1 in-doubt: 读取版本时模块没有响应"_s});
        QCOMPARE(queue.inDoubt().size(), 1);
        QVERIFY(!module.commands().contains(u"5A"_s));
    }

    // Before a set frame goes out the row's ID is claimed. One given elsewhere is recorded as
    // taken and its module, untouched, takes the next row; a store that cannot be asked sets
    // nothing more.
    void claimsBeforeTheSet_data()
    {
        QTest::addColumn<QStringList>("verdicts"); // for the claims in turn: granted, taken, failed
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("moduleId"); // what the module carries at the end
        QTest::addColumn<int>("left");
        QTest::newRow("granted") << QStringList{u"granted"_s}
                                 << QStringList{u"1 sending"_s, u"1 ok"_s} << u"1000"_s << 1;
        QTest::newRow("taken, then the next row on the same module")
            << QStringList{u"taken"_s, u"granted"_s}
            << QStringList{u"1 taken: 已给出"_s, u"2 sending"_s, u"2 ok"_s} << u"1001"_s << 0;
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
        Records records;
        qsizetype claims = 0;
        const auto claimer = [&](const PlanRow&, const QString&) {
            const QString verdict = verdicts.value(claims++, u"granted"_s);
            if (verdict == u"taken"_s)
                return Jig::Claim{Jig::Claim::Verdict::Taken, {u"已给出"_s, u"已给出"_s}, {}};
            if (verdict == u"failed"_s)
                return Jig::Claim{Jig::Claim::Verdict::Failed, {}, {}};
            return Jig::Claim{};
        };
        Jig jig(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                records.recorder(), claimer);
        jig.start(module.now());
        runUntil(jig, module, [&] {
            return jig.finished() ||
                   (claims == verdicts.size() && jig.state() == JigState::WaitingForRemoval);
        });
        QTEST(records.lines, "records");
        QTEST(module.settings().digits(FrameField::ModuleId), "moduleId");
        QTEST(int(queue.left()), "left");
        QCOMPARE(jig.taken(), int(verdicts.count(u"taken"_s)));
    }

    // A module that already carries the row's ID is the one it was given to: re-work.
    void aModuleCarryingTheIdIsRework()
    {
        ScriptedModule module(u"P"_s);
        Records records;
        const auto granted = [](const PlanRow&, const QString&) { return Jig::Claim{}; };
        RowQueue first(planRows(1));
        Jig jig(u"P"_s, module, first, ModuleType(ModuleType::Model::ARVB), 9600,
                records.recorder(), granted);
        jig.start(module.now());
        runUntil(jig, module, [&] { return records.lines.size() == 2; });
        // The same module, now carrying row 1's ID, set again by a later run.
        RowQueue again(planRows(1));
        Jig later(u"P"_s, module, again, ModuleType(ModuleType::Model::ARVB), 9600,
                  records.recorder(), granted);
        later.start(module.now());
        runUntil(later, module, [&] { return records.lines.size() == 4; });
        QCOMPARE(records.lines,
                 (QStringList{u"1 sending"_s, u"1 ok"_s, u"1 sending"_s, u"1 ok"_s}));
        QVERIFY(!records.records.at(1).rework);
        QVERIFY(records.records.last().rework);
        QCOMPARE(records.records.last().networkId, u"0001"_s);
        QVERIFY(records.records.last().settings.startsWith(u"AA 5A 10 00 00 01"_s));
    }

    // Stopped, a jig finishes and records the module in hand, and takes no other; halted, it
    // sends no more set frames: a module not yet set is left as it was.
    void stoppedWithAModuleInHand_data()
    {
        QTest::addColumn<bool>("halt");
        QTest::addColumn<int>("at"); // the state the jig is stopped in
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("left");
        const QStringList set{u"1 sending"_s, u"1 ok"_s};
        QTest::newRow("stopped reading the version") << false << int(JigState::Reading) << set << 1;
        QTest::newRow("stopped awaiting the confirmation")
            << false << int(JigState::Writing) << set << 1;
        QTest::newRow("halted reading the version")
            << true << int(JigState::Reading) << QStringList{} << 2;
        QTest::newRow("halted awaiting the confirmation")
            << true << int(JigState::Writing) << set << 1;
    }

    void stoppedWithAModuleInHand()
    {
        QFETCH(bool, halt);
        QFETCH(int, at);
        ScriptedModule module(u"P"_s, with([](Script& s) { s.answerAfterMs = 250; }));
        RowQueue queue(planRows(2));
        Records records;
        Jig jig = jigOn(module, queue, records);
        jig.start(module.now());
        runUntil(jig, module, [&] { return int(jig.state()) == at; });
        QCOMPARE(int(jig.state()), at);
        if (halt)
            jig.halt();
        else
            jig.stop();
        runUntil(jig, module, [&] { return jig.finished(); });
        QCOMPARE(int(jig.state()), int(JigState::Done));
        QTEST(records.lines, "records");
        QTEST(int(queue.left()), "left");
        // Nothing is asked of a module once it is done: one set frame at most, no second version.
        QVERIFY(module.commands().count(u"5A"_s) == records.lines.filter(u" sending"_s).size());
        QCOMPARE(module.commands().count(u"5D"_s), 1);
    }

    // A line the report cannot take halts the jig, as the batch halts them all. An intent not
    // written sends no frame; a result not written after a frame leaves the row in doubt.
    void aLineThatCannotBeWrittenHaltsTheJig_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("intentWritable");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("inDoubt");
        QTest::newRow("the intent: no set frame goes out")
            << Script{} << false << QStringList{u"1 sending"_s} << 2 << 0;
        QTest::newRow("a module set: in doubt, as the report last said")
            << with([](Script& s) { s.swapAfterSetMs = 300; }) << true
            << QStringList{u"1 sending"_s, u"1 ok"_s} << 1 << 1;
        QTest::newRow("a module whose version read failed: nothing was sent")
            << with([](Script& s) { s.versionReply = QByteArray::fromHex("0A0B0C"); }) << true
            << QStringList{u"1 failed: 版本回复无效：'0A' is not a valid integer value"_s} << 2
            << 0;
    }

    void aLineThatCannotBeWrittenHaltsTheJig()
    {
        QFETCH(Script, script);
        QFETCH(bool, intentWritable);
        QFETCH(int, left);
        ScriptedModule module(u"P"_s, script);
        RowQueue queue(planRows(2));
        Records records;
        records.writable = false;
        records.intentsWritable = intentWritable;
        std::optional<Jig> jig;
        const Jig::Recorder write = records.recorder();
        jig.emplace(u"P"_s, module, queue, ModuleType(ModuleType::Model::ARVB), 9600,
                    [&](ReportRow& written) {
                        const bool recorded = write(written);
                        if (!recorded)
                            jig->halt();
                        return recorded;
                    });
        module.run(*jig);
        QTEST(records.lines, "records");
        QCOMPARE(int(jig->state()), int(JigState::Done));
        QCOMPARE(jig->passed() + jig->failed(), 0);
        QCOMPARE(module.commands().count(u"5A"_s),
                 intentWritable ? int(records.lines.filter(u" sending"_s).size()) : 0);
        QCOMPARE(queue.left(), left);
        QTEST(int(queue.inDoubt().size()), "inDoubt");
        QStringList taken;
        while (const std::optional<PlanRow> row = queue.take())
            taken.append(QString::number(row->row));
        QCOMPARE(taken.size(), left);
        QCOMPARE(taken.removeDuplicates(), 0);
    }
};

QTEST_GUILESS_MAIN(TestJig)
#include "tst_jig.moc"
