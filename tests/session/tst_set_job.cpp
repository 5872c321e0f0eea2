// The set job on a scripted module and a fake clock: each way a set can end.
#include "ScriptedModule.h"
#include "protocol/ReplyDecoders.h"
#include "session/SetJob.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Script = ScriptedModule::Script;
using Confirmation = ScriptedModule::Confirmation;
using Verdict = SetOutcome::Verdict;
using Failure = SetFailure;

// QTest keeps the cells of a data table in QVariants, so the types used as columns are declared as
// metatypes here, at global scope and ahead of the addColumn calls that name them.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(SettingsChange)
Q_DECLARE_METATYPE(SetOutcome)

namespace {

// Leaves the other fields of the change unset, which is how a caller asks the job to keep what the
// module has there.
SettingsChange channel(const QString& value)
{
    SettingsChange change;
    change.channel = value;
    return change;
}

// The speed goes in as the index that the frame carries, not in bit/s: the rows below pass 5 and
// expect the line at 19200.
SettingsChange moduleSpeed(int index)
{
    SettingsChange change;
    change.moduleSpeed = index;
    return change;
}

// Starts from a default script, a module that answers properly, so that a row states just the way
// in which its module differs.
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
    // A row gives the module's script, the change, the type name and the end expected. The
    // commands and speed changes pin how far the job got, so two rows with the same verdict can
    // still tell where it stopped.
    void outcomes_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<SettingsChange>("change");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("commands");     // what went out: query, set, query
        QTest::addColumn<QList<qint32>>("speeds"); // the line's speed changes

        // The full course: a query for what the module holds, the set, and a query to read it
        // back. Rows that expect a shorter text show the job stopping early: "5C" before the set,
        // "5C 5A" before the read-back.
        const QString sentAll = u"5C 5A 5C"_s;
        QTest::newRow("read, set, confirmed, read back alike")
            << Script{} << channel(u"21"_s) << "ARV_B" << int(Verdict::Verified) << Failure::None
            << sentAll << QList<qint32>{};
        // The wait for a confirmation is one second. This row's 900 ms falls inside it, and the
        // 1500 ms further down falls outside and ends like no confirmation at all.
        QTest::newRow("a confirmation within the second is in time")
            << with([](Script& s) { s.confirmAfterMs = 900; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Verified) << Failure::None << sentAll << QList<qint32>{};
        QTest::newRow("no confirmation")
            << with([](Script& s) { s.confirmation = Confirmation::Missing; }) << channel(u"21"_s)
            << "ARV_B" << int(Verdict::Failed) << Failure::Unconfirmed << u"5C 5A"_s
            << QList<qint32>{};
        QTest::newRow("a confirmation after the second is none")
            << with([](Script& s) { s.confirmAfterMs = 1500; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << Failure::Unconfirmed << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("a confirmation with a bad checksum")
            << with([](Script& s) { s.confirmation = Confirmation::Malformed; }) << channel(u"21"_s)
            << "ARV_B" << int(Verdict::Failed) << Failure::BadConfirmation << u"5C 5A"_s
            << QList<qint32>{};
        // The length byte goes wrong after the set, so the first query still succeeds and the job
        // gets as far as the read-back. A damaged reply there fails the job instead of being
        // compared field by field.
        QTest::newRow("a read-back whose length byte is wrong is no verification")
            << with([](Script& s) { s.lengthAfterSet = 0xED; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << Failure::ReadBackDamaged << sentAll << QList<qint32>{};
        // The query itself comes back and no module answers. The job has to see this at the first
        // reply, or it would take its own frame for the module's settings and build the set on
        // them.
        QTest::newRow("a line that echoes: its query is no module's, nothing set")
            << with([](Script& s) {
                   s.echoes = true;
                   s.silent = true;
               })
            << channel(u"21"_s) << "ARV_B" << int(Verdict::Failed) << Failure::Echo << u"5C"_s
            << QList<qint32>{};
        // The set is confirmed here, or the job would end as Unconfirmed without a third command.
        // Only the read-back shows that the old channel is still there, which is why a
        // confirmation alone doesn't verify.
        QTest::newRow("a module that keeps its settings: the field named")
            << with([](Script& s) { s.keepsSettings = true; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << Failure::ReadBackDiffers << sentAll << QList<qint32>{};
        // Index 5 stands for 19200. The line has to change speed between the confirmation and the
        // read-back, because the module answers the last query at its new speed.
        QTest::newRow("a new module speed: read back at it")
            << Script{} << moduleSpeed(5) << "NV_80A" << int(Verdict::Verified) << Failure::None
            << sentAll << QList<qint32>{19200};
        // The set has gone out by the time the port refuses, so the commands hold 5A while the
        // list of speeds stays empty and no read-back is tried.
        QTest::newRow("the port refuses the new speed")
            << with([](Script& s) { s.refusesSpeed = true; }) << moduleSpeed(5) << "NV_80A"
            << int(Verdict::PortFailed) << Failure::PortFailed << u"5C 5A"_s << QList<qint32>{};
        // Sends are counted from 1: the query is 1, the set 2, the read-back 3. A set whose send
        // fails is still listed among the commands and still counts as sent.
        QTest::newRow("adapter gone as the set goes out")
            << with([](Script& s) { s.failsSend = 2; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::PortFailed) << Failure::PortFailed << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("adapter gone while the set awaits its confirmation")
            << with([](Script& s) { s.lostAfterSend = 2; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::PortFailed) << Failure::PortFailed << u"5C 5A"_s << QList<qint32>{};
        QTest::newRow("adapter gone during the read-back")
            << with([](Script& s) { s.lostAfterSend = 3; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::PortFailed) << Failure::PortFailed << sentAll << QList<qint32>{};
        // The port lives on and the module is gone, so this is Failed and not PortFailed. The
        // reason also differs from Silent, since by now the module has been given new settings.
        QTest::newRow("module pulled before the read-back")
            << with([](Script& s) { s.pulledAfterSend = 2; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << Failure::SilentAfterSet << sentAll << QList<qint32>{};
        QTest::newRow("no module: nothing set")
            << with([](Script& s) { s.silent = true; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Failed) << Failure::Silent << u"5C"_s << QList<qint32>{};
        // The change names only the channel, yet the job is refused over the power the module
        // already holds. The check covers the merged settings that would be sent, so it has to
        // come after the query.
        QTest::newRow("a kept value the type does not take: refused before the set")
            << with([](Script& s) { s.power = 0x20; }) << channel(u"21"_s) << "ARV_B"
            << int(Verdict::Refused) << Failure::Refused << u"5C"_s << QList<qint32>{};
        // The same refusal, with the bad value in the change itself. The query still goes out
        // first, as "5C" shows.
        SettingsChange power20;
        power20.power = 20;
        QTest::newRow("values the type does not take: refused before the set")
            << Script{} << power20 << "ARV_B" << int(Verdict::Refused) << Failure::Refused
            << u"5C"_s << QList<qint32>{};
    }

    void outcomes()
    {
        QFETCH(Script, script);
        QFETCH(SettingsChange, change);
        QFETCH(QString, type);
        QFETCH(int, verdict);
        // A fresh module and job for each row, with the line starting at 9600; a speed change in
        // the "speeds" column is a move away from that.
        ScriptedModule module(u"P"_s, script);
        SetJob job(module, change, ModuleType(type), 9600);
        module.run(job);
        QVERIFY(job.finished());
        QCOMPARE(int(job.outcome().verdict), verdict);
        QTEST(job.outcome().failure, "failure");
        QTEST(module.commands(), "commands");
        QTEST(module.speeds(), "speeds");
        // The report's own word on whether a set went out must agree with what the module's end
        // saw, in failed runs too: false for the rows that stop at "5C", true for the others.
        QCOMPARE(job.outcome().setSent, module.commands().contains(u"5A"_s));
    }

    // The words of each reason, as the report keeps them and, without a translator, as they show.
    void failuresWorded_data()
    {
        QTest::addColumn<SetOutcome>("outcome");
        QTest::addColumn<QString>("words");
        // Fills in only what the wording reads; the verdict stays at its default. The argument is
        // the detail that some reasons carry, such as the byte or the field at fault.
        const auto outcome = [](Failure failure, Phrase argument = {}) {
            SetOutcome outcome;
            outcome.failure = failure;
            outcome.failureArgument = std::move(argument);
            return outcome;
        };
        QTest::newRow("verified") << outcome(Failure::None) << QString();
        QTest::newRow("silent") << outcome(Failure::Silent) << u"模块没有响应"_s;
        QTest::newRow("unconfirmed") << outcome(Failure::Unconfirmed) << u"模块没有确认设置"_s;
        QTest::newRow("silent after the set")
            << outcome(Failure::SilentAfterSet) << u"设置后查询，模块没有响应"_s;
        QTest::newRow("a bad confirmation, its problem named")
            << outcome(Failure::BadConfirmation, Phrase::text(u"校验码错误"_s))
            << u"确认帧无效：校验码错误"_s;
        // The detail comes from the real reply decoder, given a frame with ED where 12 belongs, so
        // the row covers the decoder's words and the sentence around them together.
        QTest::newRow("a read-back damaged, the byte named")
            << outcome(Failure::ReadBackDamaged,
                       *settingsReplyProblemPhrase(
                           u"AA 5C 00 00 00 00 00 00 00 04 00 21 00 00 00 ED 00 18"_s))
            << u"设置后读回的设置帧有误：长度字节不是12(收到ED)"_s;
        // A query and its reply can be the same bytes without an echo, if the module's fields are
        // all zero. The wording therefore lists those settings as the one other explanation.
        QTest::newRow("an echo of the query, the settings that answer alike named")
            << outcome(Failure::Echo, *echoPhrase(kQueryFrame, kQueryFrame))
            << u"收到的回复与发出的命令字完全相同，可能是回声（串口转换器的TXD与RXD连在一起）；"
               u"只有设置为模块ID 0000、组网ID 0000、RF Power 00、波特率 00、RF信道 00、自定义数据 "
               u"0000的模块才会这样回复"_s;
        // The order of the two frames matters: the first is what was read back, the second what
        // was wanted. Channel 64 against 21 gives "读回64，应为21"; swapped, the advice would be
        // reversed.
        QTest::newRow("read back otherwise, the field named")
            << outcome(Failure::ReadBackDiffers,
                       settingsDifferencesPhrase(
                           *CommandFrame::fromText(
                               u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 00"_s),
                           *CommandFrame::fromText(
                               u"AA 5C 00 00 00 00 00 00 00 04 00 21 00 00 00 12 00 00"_s)))
            << u"读回的设置与所设置的不同：RF信道 读回64，应为21"_s;
        // The port's fault and the refused fields travel in members of their own, not in
        // failureArgument, so these two outcomes are completed after the helper has made them.
        SetOutcome lost = outcome(Failure::PortFailed);
        lost.portFault = PortFault{PortFault::Reason::Lost, u"P"_s};
        QTest::newRow("the port's own fault") << lost << u"端口P已断开"_s;
        SetOutcome refused = outcome(Failure::Refused);
        refused.problems = parameterErrors(changedSettings(
                                               [] {
                                                   SettingsChange change;
                                                   change.power = 20;
                                                   return change;
                                               }(),
                                               CommandFrame()),
                                           ModuleType(ModuleType::Model::ARVB));
        // One changed field gives two lines, because the whole frame is checked: power 20 comes
        // from the change, and the speed held by the default CommandFrame is one that ARVB does
        // not take.
        QTest::newRow("refused, each field named on a line")
            << refused
            << u"power: 输入错误，【RF Power】范围应该是0~4之间\nbaud: 输入错误，波特率9600bps不可调整"_s;
    }

    void failuresWorded()
    {
        QFETCH(SetOutcome, outcome);
        QFETCH(QString, words);
        QCOMPARE(setFailureText(outcome).recorded, words);
        QCOMPARE(setFailureText(outcome).shown, words);
    }

    // Only the fields named change; the rest is what the module had.
    void theRestIsKept()
    {
        ScriptedModule module(u"P"_s);
        SettingsChange change;
        // Lower case on purpose: the frame and the module's digits below must both show 12AB.
        change.moduleId = u"12ab"_s;
        change.userData = u"0A0B"_s;
        SetJob job(module, change, ModuleType(ModuleType::Model::ARVB), 9600);
        module.run(job);
        QCOMPARE(int(job.outcome().verdict), int(Verdict::Verified));
        // 12 AB and 0A 0B are the change; the 04 and 64 between them come from the module. The
        // last byte is the low byte of the sum of those before it: 0x250 gives 50.
        QCOMPARE(job.outcome().sent, u"AA 5A 12 AB 00 00 00 00 00 04 00 64 00 0A 0B 12 00 50"_s);
        QCOMPARE(module.settings().digits(FrameField::ModuleId), u"12AB"_s);
        QCOMPARE(module.settings().digits(FrameField::Channel), u"64"_s);
    }

    // A jig has read the module already; a line that echoes sends the set frame straight back,
    // which is no confirmation, and the set frame did go out.
    void anEchoedSetFrameIsNoConfirmation()
    {
        ScriptedModule module(u"P"_s, with([](Script& s) {
                                  s.echoes = true;
                                  s.silent = true;
                              }));
        // The last argument hands over the settings already read, so the set is the first frame
        // out and the first to be echoed.
        SetJob job(module, channel(u"21"_s), ModuleType(ModuleType::Model::ARVB), 9600,
                   module.settings().text());
        module.run(job);
        QCOMPARE(int(job.outcome().verdict), int(Verdict::Failed));
        QCOMPARE(job.outcome().failure, Failure::Echo);
        QVERIFY(job.outcome().setSent);
        // The settings listed for an echoed query are missing here. A true confirmation starts AA
        // 5B, so no module could answer a set with the set frame itself.
        QCOMPARE(setFailureText(job.outcome()).recorded,
                 u"收到的回复与发出的命令字完全相同，可能是回声（串口转换器的TXD与RXD连在一起）"_s);
    }

    // Given what the module holds, the job sets at once: no read first.
    void aModuleAlreadyReadIsNotReadAgain()
    {
        ScriptedModule module(u"P"_s);
        SetJob job(module, channel(u"21"_s), ModuleType(ModuleType::Model::ARVB), 9600,
                   module.settings().text());
        module.run(job);
        QCOMPARE(int(job.outcome().verdict), int(Verdict::Verified));
        // Knowing the settings beforehand saves the first query but not the read-back, without
        // which the job could not end as Verified.
        QCOMPARE(module.commands(), u"5A 5C"_s);
    }
};

// A QCoreApplication is enough, so the tests run without a display. The .moc file included next is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSetJob)
#include "tst_set_job.moc"
