// The set job on a scripted module and a fake clock: each way a set can end.
#include "ScriptedModule.h"
#include "session/SetJob.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Script = ScriptedModule::Script;
using Confirmation = ScriptedModule::Confirmation;
using Verdict = SetOutcome::Verdict;

Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(SettingsChange)

namespace {

SettingsChange channel(const QString& value)
{
    SettingsChange change;
    change.channel = value;
    return change;
}

SettingsChange moduleSpeed(int index)
{
    SettingsChange change;
    change.moduleSpeed = index;
    return change;
}

Script with(const std::function<void(Script&)>& edit)
{
    Script script;
    edit(script);
    return script;
}

} // namespace

class TestSetJob : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<SettingsChange>("change");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("commands");     // what went out: query, set, query
        QTest::addColumn<QList<qint32>>("speeds"); // the line's speed changes

        const QString sentAll = u"5C 5A 5C"_s;
        QTest::newRow("read, set, confirmed, read back alike")
            << Script{} << channel(u"21"_s) << "ARV_B" << int(Verdict::Verified) << QString()
            << sentAll << QList<qint32>{};
        QTest::newRow("a confirmation within the second is in time")
            << with([](Script& s) { s.confirmAfterMs = 900; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Verified) << QString() << sentAll << QList<qint32>{};
        QTest::newRow("no confirmation")
            << with([](Script& s) { s.confirmation = Confirmation::Missing; }) << channel(u"21"_s)
            << "ARV_B" << int(Verdict::Failed) << u"模块没有确认设置"_s << u"5C 5A"_s
            << QList<qint32>{};
        QTest::newRow("a confirmation after the second is none")
            << with([](Script& s) { s.confirmAfterMs = 1500; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << u"模块没有确认设置"_s << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("a confirmation with a bad checksum")
            << with([](Script& s) { s.confirmation = Confirmation::Malformed; }) << channel(u"21"_s)
            << "ARV_B" << int(Verdict::Failed) << u"确认帧无效：校验码错误(应为3C，收到3D)"_s
            << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("a module that keeps its settings: the field named")
            << with([](Script& s) { s.keepsSettings = true; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << u"读回的设置与所设置的不同：RF信道 读回64，应为21"_s
            << sentAll << QList<qint32>{};
        QTest::newRow("a new module speed: read back at it")
            << Script{} << moduleSpeed(5) << "NV_80A" << int(Verdict::Verified) << QString()
            << sentAll << QList<qint32>{19200};
        QTest::newRow("the port refuses the new speed")
            << with([](Script& s) { s.refusesSpeed = true; }) << moduleSpeed(5) << "NV_80A"
            << int(Verdict::LineFailed) << u"端口P：the speed was refused"_s << u"5C 5A"_s
            << QList<qint32>{};
        QTest::newRow("adapter gone as the set goes out")
            << with([](Script& s) { s.failsSend = 2; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::LineFailed) << u"端口P已断开"_s << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("adapter gone while the set awaits its confirmation")
            << with([](Script& s) { s.lostAfterSend = 2; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::LineFailed) << u"端口P已断开"_s << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("adapter gone during the read-back")
            << with([](Script& s) { s.lostAfterSend = 3; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::LineFailed) << u"端口P已断开"_s << sentAll << QList<qint32>{};
        QTest::newRow("module pulled before the read-back")
            << with([](Script& s) { s.pulledAfterSend = 2; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << u"设置后查询，模块没有响应"_s << sentAll << QList<qint32>{};
        QTest::newRow("no module: nothing set")
            << with([](Script& s) { s.silent = true; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << u"模块没有响应"_s << u"5C"_s << QList<qint32>{};
        QTest::newRow("a kept value the type does not take: refused before the set")
            << with([](Script& s) { s.power = 0x20; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Refused) << u"power: 输入错误，【RF Power】范围应该是0~4之间"_s
            << u"5C"_s << QList<qint32>{};
        SettingsChange power20;
        power20.power = 20;
        QTest::newRow("values the type does not take: refused before the set")
            << Script{} << power20 << "ARV_B" << int(Verdict::Refused)
            << u"power: 输入错误，【RF Power】范围应该是0~4之间"_s << u"5C"_s << QList<qint32>{};
    }

    void outcomes()
    {
        QFETCH(Script, script);
        QFETCH(SettingsChange, change);
        QFETCH(QString, type);
        QFETCH(int, verdict);
        QFETCH(QString, detail);
        ScriptedModule module(u"P"_s, script);
        SetJob job(module, change, ModuleType(type), 9600);
        module.run(job);
        QVERIFY(job.finished());
        QCOMPARE(int(job.outcome().verdict), verdict);
        QCOMPARE(job.outcome().detail.recorded, detail);
        QCOMPARE(job.outcome().detail.shown, detail); // without a translator, the same words
        QTEST(module.commands(), "commands");
        QTEST(module.speeds(), "speeds");
        QCOMPARE(job.outcome().setSent, module.commands().contains(u"5A"_s));
    }

    // Only the fields named change; the rest is what the module had.
    void theRestIsKept()
    {
        ScriptedModule module(u"P"_s);
        SettingsChange change;
        change.moduleId = u"12ab"_s;
        change.userData = u"0A0B"_s;
        SetJob job(module, change, ModuleType(ModuleType::Model::ARVB), 9600);
        module.run(job);
        QCOMPARE(int(job.outcome().verdict), int(Verdict::Verified));
        QCOMPARE(job.outcome().sent, u"AA 5A 12 AB 00 00 00 00 00 04 00 64 00 0A 0B 12 00 50"_s);
        QCOMPARE(module.settings().digits(FrameField::ModuleId), u"12AB"_s);
        QCOMPARE(module.settings().digits(FrameField::Channel), u"64"_s);
    }

    // Given what the module holds, the job sets at once: no read first.
    void aModuleAlreadyReadIsNotReadAgain()
    {
        ScriptedModule module(u"P"_s);
        SetJob job(module, channel(u"21"_s), ModuleType(ModuleType::Model::ARVB), 9600,
                   module.settings().text());
        module.run(job);
        QCOMPARE(int(job.outcome().verdict), int(Verdict::Verified));
        QCOMPARE(module.commands(), u"5A 5C"_s);
    }
};

QTEST_GUILESS_MAIN(TestSetJob)
#include "tst_set_job.moc"
