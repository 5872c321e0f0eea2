// The reply engine without a window or a port: what arrived, what was asked, and when, against
// what each tick makes of it.
#include "protocol/ModuleType.h"
#include "session/ReplyEngine.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Eighteen bytes. The last, 80, is the low byte of the sum of the 17 before it (180 hex), so a
// changed byte needs a new last byte too.
const QByteArray kSettings = QByteArray::fromHex("AA5C00000000000000040064000000120080");
const QByteArray kVersion = QByteArray::fromHex("010005");
const QByteArray kGarbage = QByteArray::fromHex("13FF00A5375A");
// Three characters a byte, the blank after the last one included. The rows cut it by that:
// left(27) is nine bytes with the closing blank, left(26) the same nine without it.
const QString kSettingsText = u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 80 "_s;
// In the order in which run() lists the fields it decoded; the comparison is of whole lists, so
// the order counts.
const QStringList kSettingsRead{u"模块ID:0000"_s, u"组网ID:0000"_s, u"RF Power:00(12dbm)"_s,
                                u"波特率:04(9600bps)"_s, u"RF信道:64"_s};

// One event for the engine. Each kind reads only its own fields: Bytes ignores `at`, since
// received() takes no time, and bytes count as having come between the ticks they stand between.
struct Step {
    enum class Kind { Tick, Bytes, Request, AutoOn, AutoOff };
    Kind kind = Kind::Tick;
    qint64 at = 0;
    QByteArray bytes{};
    Request request = Request::Query;
    qsizetype replyBytes = 0;
};
using Script = QList<Step>;

Step tickAt(qint64 at)
{
    return {.kind = Step::Kind::Tick, .at = at};
}
Step arrive(const QByteArray& bytes)
{
    return {.kind = Step::Kind::Bytes, .bytes = bytes};
}
// replyBytes stays 0, which stands for an unknown length: such a reply completes by a quiet tick,
// not by its size.
Step requestAt(Request request, qint64 at)
{
    return {.kind = Step::Kind::Request, .at = at, .request = request};
}
// A request whose reply has a known length, as the command-line tool makes them.
Step requestAt(Request request, qint64 at, qsizetype replyBytes)
{
    return {.kind = Step::Kind::Request, .at = at, .request = request, .replyBytes = replyBytes};
}
// The time matters: the first automatic send is paced from it, so on at 0 gives nothing at 1000
// and a send at 1001.
Step autoOnAt(qint64 at)
{
    return {.kind = Step::Kind::AutoOn, .at = at};
}
Step autoOffAt(qint64 at)
{
    return {.kind = Step::Kind::AutoOff, .at = at};
}

// What the script's last tick did, and where it left the engine.
struct Outcome {
    // The defaults describe a tick in which nothing happened, so a row names only what differs
    // from that, and `Outcome{}` claims a wholly idle tick.
    Completion completion = Completion::Nothing;
    QString reply{};
    QString unfinished{};               // of a known length, begun and not yet all in
    std::optional<bool> bytesCame = {}; // compared where a row names it
    // Both this and `finished` can be set by one tick: a reply that completes after the limit, in
    // the very tick that notices it, is still decoded.
    std::optional<Request> timedOut{};
    std::optional<Request> finished{};
    QStringList decoded{}; // the read-back texts, or the version
    QString failure{};
    bool sendDue = false;
    std::optional<Request> pendingAfter{};
    bool questionAfter = false;
};

// Plays the steps in order on a fresh engine. Only the last tick's result is kept, while the
// pending request and the question mark are read once all steps are done; a script should
// therefore end with the tick it is about.
Outcome run(const Script& script)
{
    ReplyEngine engine;
    TickResult last;
    for (const Step& step : script) {
        switch (step.kind) {
        case Step::Kind::Tick:
            // Overwrites the earlier result: what a tick before the last reported, such as a send
            // due at 1001, is not seen by the row.
            last = engine.tick(step.at);
            break;
        case Step::Kind::Bytes:
            engine.received(step.bytes);
            break;
        case Step::Kind::Request:
            engine.requested(step.request, step.at, step.replyBytes);
            break;
        case Step::Kind::AutoOn:
        case Step::Kind::AutoOff:
            engine.setAutoSend(step.kind == Step::Kind::AutoOn, step.at);
            break;
        }
    }
    Outcome outcome{.completion = last.completion,
                    .reply = last.reply,
                    .unfinished = last.unfinished,
                    .bytesCame = last.bytesCame,
                    .timedOut = last.timedOut,
                    .finished = last.finished,
                    .failure = last.failure.value_or(QString()),
                    .sendDue = last.sendDue,
                    .pendingAfter = engine.pending(),
                    .questionAfter = engine.questionShown()};
    // The engine hands over the raw reply; its texts depend on the module type, so they are made
    // here, for one fixed type.
    if (last.settingsReply) {
        const SettingsReadBack read =
            decodeSettingsReply(*last.settingsReply, ModuleType(ModuleType::Model::NV80A));
        outcome.decoded = {read.moduleId, read.netId, read.power, read.baud, read.channel};
    }
    if (last.version)
        outcome.decoded = {*last.version};
    return outcome;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the anonymous namespace; the
// test columns below carry both types as variants.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Outcome)

class TestReplyEngine : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        // The column names must match those fetched in outcomes(), which Qt Test calls once for
        // each row.
        QTest::addColumn<Script>("script");
        QTest::addColumn<Outcome>("expected");
        using C = Completion;
        using R = Request;

        // Completion, tick by tick.
        QTest::newRow("bytes since the last tick: not yet complete")
            << Script{arrive(kSettings), tickAt(100)} << Outcome{.completion = C::BufferChanged};
        // The tick at 200 finds the same text as the tick at 100 left, and that is what quiet
        // means. Nothing was requested, so nothing is decoded.
        QTest::newRow("a quiet tick completes the reply")
            << Script{arrive(kSettings), tickAt(100), tickAt(200)}
            << Outcome{.completion = C::ReplyComplete, .reply = kSettingsText};
        // The tick at 200 emptied the buffer but still remembers the full text, so the tick at 300
        // sees a difference.
        QTest::newRow("the emptied buffer is a change")
            << Script{arrive(kSettings), tickAt(100), tickAt(200), tickAt(300)}
            << Outcome{.completion = C::BufferChanged};
        QTest::newRow("then nothing")
            << Script{arrive(kSettings), tickAt(100), tickAt(200), tickAt(300), tickAt(400)}
            << Outcome{};
        QTest::newRow("a pause of a tick inside a reply splits it")
            << Script{arrive(kSettings.left(9)), tickAt(100), tickAt(200)}
            << Outcome{.completion = C::ReplyComplete, .reply = kSettingsText.left(27)};
        // The tick at 200 sees 18 bytes against 9, a change that starts the wait again; only 300
        // is quiet.
        QTest::newRow("a reply over two intervals completes one after its last byte")
            << Script{arrive(kSettings.left(9)), tickAt(100), arrive(kSettings.mid(9)), tickAt(200),
                      tickAt(300)}
            << Outcome{.completion = C::ReplyComplete, .reply = kSettingsText};
        // After completing, the engine still remembers the first reply. The second one equals it
        // at 300, so that tick already counts as quiet.
        QTest::newRow("the same reply again, whole within a tick, completes at once")
            << Script{arrive(kSettings), tickAt(100), tickAt(200), arrive(kSettings), tickAt(300)}
            << Outcome{.completion = C::ReplyComplete, .reply = kSettingsText};
        // Each tick finds one byte more than the one before, 50 against 49 at 5000 ms, so none is
        // quiet. The row relies on kLongestReplyBytes being above 50.
        Script stream;
        for (int tick = 1; tick <= 50; ++tick)
            stream << arrive(QByteArray(1, '\xFF')) << tickAt(100 * tick);
        QTest::newRow("a stream that adds bytes before every tick never completes")
            << stream << Outcome{.completion = C::BufferChanged};
        // The last byte comes just before the tick at 200, so that tick is not quiet: reaching the
        // limit is enough to complete.
        QTest::newRow("past the longest reply the buffer is a reply of its own")
            << Script{arrive(QByteArray(kLongestReplyBytes - 1, '\x55')), tickAt(100),
                      arrive(QByteArray(1, '\x55')), tickAt(200)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = u"55 "_s.repeated(kLongestReplyBytes)};

        // Complete at 100, where the same reply to a request of unknown length needs the quiet
        // tick at 200.
        QTest::newRow("a reply of the length waited for completes without a quiet tick")
            << Script{requestAt(R::Query, 0, 18), arrive(kSettings), tickAt(100)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = kSettingsText,
                       .finished = R::Query,
                       .decoded = kSettingsRead};
        // 17 bytes make 51 characters, and the unfinished text drops the closing blank: 50.
        QTest::newRow("a shorter one waits for its quiet tick")
            << Script{requestAt(R::Query, 0, 18), arrive(kSettings.left(17)), tickAt(100)}
            << Outcome{.completion = C::BufferChanged,
                       .unfinished = kSettingsText.left(50),
                       .bytesCame = true,
                       .pendingAfter = R::Query};
        // The ticks at 200 and 300 are quiet, but 9 of 18 bytes keep the reply open. The rest
        // comes before the 500 ms are over, so the query is still there to be finished.
        QTest::newRow("a pause inside a reply of a known length does not split it")
            << Script{requestAt(R::Query, 0, 18),
                      arrive(kSettings.left(9)),
                      tickAt(100),
                      tickAt(200),
                      tickAt(300),
                      arrive(kSettings.mid(9)),
                      tickAt(350)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = kSettingsText,
                       .finished = R::Query,
                       .decoded = kSettingsRead};
        // The send itself ended at the tick at 100, so no request is pending; the wait for the 18
        // bytes outlives it.
        QTest::newRow("the part waits a while, quiet")
            << Script{requestAt(R::Send, 0, 18), arrive(kSettings.left(9)), tickAt(100),
                      tickAt(200), tickAt(300)}
            << Outcome{.unfinished = kSettingsText.left(26), .bytesCame = false};
        // Bytes were last seen at 100. The part is still held at 300 and given up by 400, now as a
        // reply, with its closing blank.
        QTest::newRow("then completes as it is")
            << Script{requestAt(R::Send, 0, 18),
                      arrive(kSettings.left(9)),
                      tickAt(100),
                      tickAt(200),
                      tickAt(300),
                      tickAt(400)}
            << Outcome{.completion = C::ReplyComplete, .reply = kSettingsText.left(27)};
        // Five bytes by 500 ms, then a tick at 501 with no new byte: that one is the first past
        // the limit. Five bytes are 14 characters without the closing blank.
        Script trickle{requestAt(R::Query, 0, 18)};
        for (int tick = 1; tick <= 5; ++tick)
            trickle << arrive(kSettings.mid(tick - 1, 1)) << tickAt(100 * tick);
        trickle << tickAt(501);
        // Too slow to complete: what came is named, and never completes with what follows.
        QTest::newRow("a reply a byte a tick: at the time-out, the part that came")
            << trickle
            << Outcome{.unfinished = kSettingsText.left(14),
                       .bytesCame = false,
                       .timedOut = R::Query,
                       .questionAfter = true};
        // The part was first seen at 490, so at 600 it is only 110 ms old and would still be held
        // for its length. The time-out ended that wait, and the plain quiet rule completes it,
        // undecoded.
        QTest::newRow("a query timed out waits for the rest no more")
            << Script{requestAt(R::Query, 0, 18), arrive(kSettings.left(9)), tickAt(490),
                      tickAt(501), tickAt(600)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = kSettingsText.left(27),
                       .questionAfter = true};

        // Queries and version reads: decoded, or timed out strictly after 500 ms.
        QTest::newRow("a query answered is decoded in the completing tick")
            << Script{requestAt(R::Query, 0), arrive(kSettings), tickAt(100), tickAt(200)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = kSettingsText,
                       .finished = R::Query,
                       .decoded = kSettingsRead};
        QTest::newRow("exactly 500 ms is not yet a time-out")
            << Script{requestAt(R::Query, 0), tickAt(500)} << Outcome{.pendingAfter = R::Query};
        QTest::newRow("a query unanswered after more than 500 ms times out")
            << Script{requestAt(R::Query, 0), tickAt(501)}
            << Outcome{.timedOut = R::Query, .questionAfter = true};
        // Counted from the request, not from the start of the clock: 1501 - 1000 is 501.
        QTest::newRow("a version read times out alike")
            << Script{requestAt(R::Version, 1000), tickAt(1501)}
            << Outcome{.timedOut = R::Version, .questionAfter = true};
        // Quiet at 600, which is also past the limit. Both are reported, and the decoded reply
        // leaves no question mark behind.
        QTest::newRow("a reply completing in the time-out's tick is still decoded")
            << Script{requestAt(R::Version, 0), arrive(kVersion), tickAt(100), tickAt(600)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = u"01 00 05 "_s,
                       .timedOut = R::Version,
                       .finished = R::Version,
                       .decoded = {u"1.05"_s}};
        // The time-out at 501 dropped the query, so at 700 there is nothing left to decode the
        // reply for, and the question mark stays.
        QTest::newRow("a late reply is shown but not decoded")
            << Script{requestAt(R::Query, 0), tickAt(501), arrive(kSettings), tickAt(600),
                      tickAt(700)}
            << Outcome{
                   .completion = C::ReplyComplete, .reply = kSettingsText, .questionAfter = true};
        // The query is dropped without a report: it neither finishes nor times out.
        QTest::newRow("a new request replaces a pending one")
            << Script{requestAt(R::Query, 0), requestAt(R::Version, 100), arrive(kVersion),
                      tickAt(200), tickAt(300)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = u"01 00 05 "_s,
                       .finished = R::Version,
                       .decoded = {u"1.05"_s}};
        // The failed decoding leaves the read pending, unlike a successful one.
        QTest::newRow("a version reply that is not decimal ends the tick")
            << Script{requestAt(R::Version, 0), arrive(kGarbage), tickAt(100), tickAt(200)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = u"13 FF 00 A5 37 5A "_s,
                       .failure = u"'FF' is not a valid integer value"_s,
                       .pendingAfter = R::Version};
        // The tick at 300 takes up the change of the emptied buffer, so the one at 600 reports the
        // time-out alone.
        QTest::newRow("and the read then times out")
            << Script{requestAt(R::Version, 0),
                      arrive(kGarbage),
                      tickAt(100),
                      tickAt(200),
                      tickAt(300),
                      tickAt(600)}
            << Outcome{.timedOut = R::Version, .questionAfter = true};

        // Factory reset and send end at the next tick, whatever has arrived.
        QTest::newRow("a factory reset ends at the next tick")
            << Script{requestAt(R::FactoryReset, 0), tickAt(100)}
            << Outcome{.finished = R::FactoryReset};
        // The bytes are still only a change in this tick; the send does not wait for them to
        // complete.
        QTest::newRow("a send ends at the next tick, bytes or none")
            << Script{requestAt(R::Send, 0), arrive(kSettings), tickAt(100)}
            << Outcome{.completion = C::BufferChanged, .finished = R::Send};

        // Automatic sending: strictly more than a second after the last, never while a request
        // is pending or the question mark is up.
        QTest::newRow("no automatic send at 1000 ms")
            << Script{autoOnAt(0), tickAt(1000)} << Outcome{};
        QTest::newRow("an automatic send after more than 1000 ms")
            << Script{autoOnAt(0), tickAt(1001)} << Outcome{.sendDue = true};
        // The tick at 1100 ends the send, so the last one has no `finished` to report. 2001 - 1001
        // is exactly 1000, not yet more.
        QTest::newRow("paced from the last automatic send")
            << Script{autoOnAt(0), tickAt(1001), requestAt(R::Send, 1001), tickAt(1100),
                      tickAt(2001)}
            << Outcome{};
        QTest::newRow("the next one a second later")
            << Script{autoOnAt(0), tickAt(1001), requestAt(R::Send, 1001), tickAt(1100),
                      tickAt(2002)}
            << Outcome{.sendDue = true};
        // By the clock a send is due at 1100, but the query, 200 ms old, holds it back.
        QTest::newRow("automatic sending waits for a pending request")
            << Script{autoOnAt(0), requestAt(R::Query, 900), tickAt(1100)}
            << Outcome{.pendingAfter = R::Query};
        QTest::newRow("automatic sending pauses while the question mark is up")
            << Script{autoOnAt(0), requestAt(R::Query, 0), tickAt(501), tickAt(1600)}
            << Outcome{.questionAfter = true};
        // The reply completes at 1900 and clears both the query and the question mark before
        // automatic sending is judged, so the overdue send comes at once.
        QTest::newRow("a decoded reply ends the pause, in the same tick")
            << Script{autoOnAt(0),
                      requestAt(R::Query, 0),
                      tickAt(501),
                      tickAt(1600),
                      requestAt(R::Query, 1700),
                      arrive(kSettings),
                      tickAt(1800),
                      tickAt(1900)}
            << Outcome{.completion = C::ReplyComplete,
                       .reply = kSettingsText,
                       .finished = R::Query,
                       .decoded = kSettingsRead,
                       .sendDue = true};
        QTest::newRow("no automatic send once switched off")
            << Script{autoOnAt(0), autoOffAt(500), tickAt(2000)} << Outcome{};
    }

    void outcomes()
    {
        QFETCH(Script, script);
        QFETCH(Outcome, expected);
        const Outcome actual = run(script);
        // A failed QCOMPARE leaves the function, so a row reports its first difference only.
        QCOMPARE(actual.completion, expected.completion);
        QCOMPARE(actual.reply, expected.reply);
        QCOMPARE(actual.unfinished, expected.unfinished);
        if (expected.bytesCame)
            QCOMPARE(actual.bytesCame, expected.bytesCame);
        QCOMPARE(actual.timedOut, expected.timedOut);
        QCOMPARE(actual.finished, expected.finished);
        QCOMPARE(actual.decoded, expected.decoded);
        QCOMPARE(actual.failure, expected.failure);
        QCOMPARE(actual.sendDue, expected.sendDue);
        QCOMPARE(actual.pendingAfter, expected.pendingAfter);
        QCOMPARE(actual.questionAfter, expected.questionAfter);
    }

    // What each tick leaves of the buffer and of what the last tick saw, for an 18-byte reply
    // that arrives between tick 0 and tick 1.
    void completionTable()
    {
        ReplyEngine engine;
        engine.received(kSettings);
        engine.tick(100);
        QCOMPARE(engine.buffer(), kSettingsText);
        // The tick ends by remembering what it saw; the next one compares against this.
        QCOMPARE(engine.previous(), kSettingsText);
        QVERIFY(engine.completed().isEmpty());
        engine.tick(200);
        QVERIFY(engine.buffer().isEmpty());
        // Still the full text although the buffer is empty. Hence the change at the next tick, and
        // hence a repeated reply that completes at once.
        QCOMPARE(engine.previous(), kSettingsText);
        QCOMPARE(engine.completed(), kSettingsText);
        engine.tick(300);
        QVERIFY(engine.previous().isEmpty());
        // A completed reply is held for one tick only; whoever wants it must take it before the
        // next.
        QVERIFY(engine.completed().isEmpty());
    }

    void timingRulesAndTheLogsAccumulator()
    {
        // Both limits are strict: the exact value is not yet enough, one millisecond more is.
        QVERIFY(!replyTimedOut(500, 0));
        QVERIFY(replyTimedOut(501, 0));
        QVERIFY(!autoSendDue(1000, 0));
        QVERIFY(autoSendDue(1001, 0));
        QCOMPARE(accumulatorForLog(u"AA "_s), u"AA "_s);
        // 19 bytes, 57 characters. The first 54, an 18-byte reply, are logged as they are; the
        // whole is replaced by an ellipsis, not cut.
        const QString long_ = u"01 "_s.repeated(19);
        QCOMPARE(accumulatorForLog(long_.left(54)), long_.left(54));
        QCOMPARE(accumulatorForLog(long_), u"…"_s);
    }
};

QTEST_GUILESS_MAIN(TestReplyEngine)
#include "tst_reply_engine.moc"
