// The link test without ports: the packet reader on streams of bytes as a line delivers them, the
// tally of one direction, and the test's schedule on scripted ends and a fake clock.
#include "linktest/LinkCsv.h"
#include "linktest/LinkTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 kTest = 0x4321;
constexpr int kPayload = 8;

QByteArray packet(quint32 sequence, LinkDirection direction = LinkDirection::AToB,
                  quint16 test = kTest)
{
    return LinkPacket{.test = test,
                      .direction = direction,
                      .sequence = sequence,
                      .sentUs = 1000 * qint64(sequence),
                      .payload = LinkPacket::payloadFor(sequence, kPayload)}
        .encoded();
}

QByteArray damaged(quint32 sequence, qsizetype at)
{
    QByteArray bytes = packet(sequence);
    bytes[at] = char(bytes.at(at) ^ 0x10);
    return bytes;
}

// What the reader made of the stream, as "3" for packet 3 whole and "3?" for it damaged.
QString arrivalsOf(const QByteArray& stream, int pieceBytes)
{
    LinkPacketReader reader(kTest, kPayload, 100);
    QList<LinkArrival> arrivals;
    for (qsizetype at = 0; at < stream.size(); at += pieceBytes)
        arrivals += reader.read(QByteArrayView(stream).sliced(at).first(
                                    std::min<qsizetype>(pieceBytes, stream.size() - at)),
                                at);
    arrivals += reader.finish(stream.size());
    QStringList words;
    for (const LinkArrival& arrival : arrivals)
        words.append(QString::number(arrival.sequence) + (arrival.intact ? u""_s : u"?"_s));
    return words.join(u' ');
}

// An end that keeps what it was given, with the time, for the test to deliver as it likes.
class ScriptedEnd : public LinkEnd {
public:
    std::optional<PortFault> transmit(QByteArrayView bytes) override
    {
        sent.append(bytes.toByteArray());
        return failing ? std::optional<PortFault>(PortFault{PortFault::Reason::Lost, u"A"_s})
                       : std::nullopt;
    }
    QList<QByteArray> sent;
    bool failing = false;
};

// A packet of 27 bytes takes 7 ms at 38400 bit/s: well inside the interval.
LinkTestPlan plan(int count, bool bothWays = false)
{
    return {.count = count,
            .payloadSize = kPayload,
            .intervalMs = 10,
            .bothWays = bothWays,
            .portSpeed = 38400,
            .test = kTest};
}

// Ticks the test whenever it is due until it ends or `untilUs` passes; returns the time reached.
qint64 runUntil(LinkTest& test, qint64 nowUs, qint64 untilUs)
{
    while (!test.finished() && test.dueUs() <= untilUs) {
        nowUs = std::max(nowUs, test.dueUs());
        test.tick(nowUs);
    }
    return nowUs;
}

} // namespace

class LinkTestTest : public QObject {
    Q_OBJECT

private slots:
    void readerFindsPackets_data();
    void readerFindsPackets();
    void tallyCountsEveryPacketOnce();
    void lineLimits_data();
    void lineLimits();
    void packetsGoOnScheduleAndAreTimed();
    void lateTimerKeepsTheBeatButNeverSendsTwoAtOnce();
    void bothWaysInterleaveAndEndWhenAllAreIn();
    void lostPacketsWaitForTheGraceThenCount();
    void failingLineEndsTheTest();
    void stopWaitsForPacketsInTheAir_data();
    void stopWaitsForPacketsInTheAir();
    void countOrDurationEndsTheSending_data();
    void countOrDurationEndsTheSending();
    void csvListsEveryPacket();
};

void LinkTestTest::readerFindsPackets_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("expected");

    const QByteArray marker = packet(0).left(2);
    QTest::newRow("whole packets") << packet(0) + packet(1) << u"0 1"_s;
    QTest::newRow("leftovers and bytes between skipped")
        << QByteArray("\xAA\x5C\x00\x12 old bytes", 14) + packet(0) + "\r\n" + packet(1)
        << u"0 1"_s;
    QTest::newRow("a marker in the garbage costs no packet")
        << marker + "junk" + packet(2) + marker << u"2"_s;
    QTest::newRow("a payload byte changed") << damaged(3, 20) << u"3?"_s;
    QTest::newRow("a CRC byte changed") << damaged(3, 26) + packet(4) << u"3? 4"_s;
    QTest::newRow("cut short by the next one") << packet(5).left(12) + packet(6) << u"5? 6"_s;
    QTest::newRow("cut short at the end") << packet(7).left(20) << u"7?"_s;
    QTest::newRow("duplicated and reordered passed on as they come")
        << packet(2) + packet(1) + packet(2) << u"2 1 2"_s;
    QTest::newRow("another test's packets skipped")
        << packet(1, LinkDirection::AToB, kTest + 1) + packet(1) << u"1"_s;
    QTest::newRow("a sequence number never sent is no packet of ours") << packet(100) << u""_s;
}

void LinkTestTest::readerFindsPackets()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, expected);
    for (const int pieceBytes : {int(stream.size()), 7, 1})
        QCOMPARE(arrivalsOf(stream, pieceBytes), expected);
}

void LinkTestTest::tallyCountsEveryPacketOnce()
{
    LinkTally tally(LinkPacket::kOverhead + kPayload);
    for (quint32 sequence = 0; sequence < 6; ++sequence)
        tally.sent(sequence, 1000 * sequence);
    const auto arrive = [&tally](quint32 sequence, qint64 atUs, bool intact = true) {
        tally.arrived({.intact = intact, .sequence = sequence, .receivedUs = atUs});
    };
    arrive(0, 5000);
    arrive(2, 9000);
    arrive(1, 9500); // after 2: reordered
    arrive(2, 9600); // again: duplicated
    arrive(3, 10000, false);
    arrive(4, 10500, false);
    arrive(4, 10600); // damaged once, then whole: received
    const LinkFigures figures = tally.figures();
    QCOMPARE(figures.sent, 6);
    QCOMPARE(figures.received, 4);
    QCOMPARE(figures.corrupted, 1);
    QCOMPARE(figures.lost, 1);
    QCOMPARE(figures.duplicated, 1);
    QCOMPARE(figures.reordered, 1);
    QCOMPARE(figures.lossPercent, 100.0 * 2 / 6);
    QVERIFY(figures.latency);
    QCOMPARE(figures.latency->min, 5.0); // packet 0
    // Packets 0, 4, 2 and 1: 5, 6.6, 7 and 8.5 ms; percentiles by nearest rank.
    QCOMPARE(figures.latency->p50, 6.6);
    QCOMPARE(figures.latency->p95, 8.5);
    QCOMPARE(figures.latency->max, 8.5);
    QCOMPARE(tally.trips().at(1).fate, PacketFate::Reordered);
    QCOMPARE(tally.trips().at(2).fate, PacketFate::Duplicated);
    QCOMPARE(tally.trips().at(3).fate, PacketFate::Corrupted);
    QCOMPARE(tally.trips().at(5).fate, PacketFate::Lost);
    // Packet 5, sent after the last arrival, is still under way until the grace has passed.
    QCOMPARE(tally.progress(5500, 1000).due, 5);
    QCOMPARE(tally.progress(5500, 1000).missing, 1);
    QCOMPARE(tally.progress(6000, 1000).due, 6);
    QCOMPARE(tally.progress(6000, 1000).missing, 2);
}

void LinkTestTest::lineLimits_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("payload");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("largest");

    // 16 + 19 bytes of 10 bits at 9600 bit/s: 36.5 ms, and a fifth more.
    QTest::newRow("9600") << 9600 << 16 << false << 44 << 941;
    QTest::newRow("echo crosses the air twice") << 9600 << 16 << true << 88 << 941;
    QTest::newRow("600") << 600 << 16 << false << 700 << 41;
    QTest::newRow("38400, one byte") << 38400 << 1 << false << 7 << 3821;
}

void LinkTestTest::lineLimits()
{
    QFETCH(int, speed);
    QFETCH(int, payload);
    QFETCH(bool, echo);
    const LinkTestPlan plan{.payloadSize = payload, .echo = echo, .portSpeed = speed};
    QTEST(plan.defaultIntervalMs(), "interval");
    QTEST(LinkTestPlan::largestPayload(speed), "largest");
}

void LinkTestTest::packetsGoOnScheduleAndAreTimed()
{
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTest test(plan(3), a, &b);
    test.start(1'000'000);
    QCOMPARE(a.sent.size(), 1);
    QCOMPARE(test.dueUs(), 1'010'000);
    test.tick(1'005'000); // not yet due
    QCOMPARE(a.sent.size(), 1);
    test.received(LinkSide::B, a.sent.at(0), 1'004'000);
    runUntil(test, 1'010'000, 1'030'000);
    QCOMPARE(a.sent.size(), 3);
    QVERIFY(b.sent.isEmpty());
    test.received(LinkSide::B, QByteArray(a.sent.at(1) + a.sent.at(2)), 1'031'500);
    QVERIFY(test.finished());
    QVERIFY(!test.fault());
    const LinkFigures figures = test.tally(LinkDirection::AToB).figures();
    QCOMPARE(figures.received, 3);
    QCOMPARE(figures.latency->min, 4.0);
    QCOMPARE(figures.latency->max, 21.5);
    // A's own packets coming back to A are not B's: only an echo test takes them there.
    QCOMPARE(test.directions(), QList<LinkDirection>{LinkDirection::AToB});
}

void LinkTestTest::lateTimerKeepsTheBeatButNeverSendsTwoAtOnce()
{
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTest test(plan(4), a, &b);
    test.start(0);
    test.tick(12'000); // 2 ms late: the next is still due on the beat
    QCOMPARE(test.dueUs(), 20'000);
    test.tick(29'000); // 9 ms late: the next waits until this packet has left the line
    QCOMPARE(test.dueUs(), 29'000 + 7'032);
    QCOMPARE(a.sent.size(), 3);
}

void LinkTestTest::bothWaysInterleaveAndEndWhenAllAreIn()
{
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTest test(plan(2, true), a, &b);
    test.start(0);
    runUntil(test, 0, 30'000);
    QCOMPARE(a.sent.size(), 2);
    QCOMPARE(b.sent.size(), 2);
    QCOMPARE(arrivalsOf(a.sent.join() + b.sent.join(), 1000), u"0 1 0 1"_s);
    for (const QByteArray& bytes : a.sent)
        test.received(LinkSide::B, bytes, 35'000);
    QVERIFY(!test.finished());
    // B's packets at B are not A's arrivals.
    test.received(LinkSide::B, b.sent.join(), 35'000);
    QVERIFY(!test.finished());
    test.received(LinkSide::A, b.sent.join(), 36'000);
    QVERIFY(test.finished());
    QCOMPARE(test.tally(LinkDirection::BToA).figures().received, 2);
    QCOMPARE(test.tally(LinkDirection::AToB).figures().received, 2);
}

void LinkTestTest::lostPacketsWaitForTheGraceThenCount()
{
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTest test(plan(2), a, &b);
    test.start(0);
    runUntil(test, 0, 10'000);
    test.received(LinkSide::B, a.sent.at(0), 12'000);
    // A packet arriving after the last was sent starts the wait again.
    const qint64 end = 12'000 + test.graceUs();
    runUntil(test, 10'000, end - 1);
    QVERIFY(!test.finished());
    runUntil(test, end - 1, end);
    QVERIFY(test.finished());
    const LinkFigures figures = test.tally(LinkDirection::AToB).figures();
    QCOMPARE(figures.lost, 1);
    QCOMPARE(figures.lossPercent, 50.0);
}

// A port that fails stops the test as a stop does: what was just sent is in flight, not lost.
void LinkTestTest::failingLineEndsTheTest()
{
    ScriptedEnd a;
    ScriptedEnd b;
    {
        LinkTest test(plan(5), a, &b);
        test.start(0);
        test.portLost(LinkSide::B, {PortFault::Reason::Lost, u"B"_s}, 1'000);
        QVERIFY(test.waiting());
        runUntil(test, 1'000, 10'000'000);
        QVERIFY(test.finished());
        QCOMPARE(test.fault()->reason, PortFault::Reason::Lost);
        QCOMPARE(test.fault()->port, u"B"_s);
        QCOMPARE(test.tally(LinkDirection::AToB).figures().inFlight, 1);
    }
    ScriptedEnd failing;
    failing.failing = true;
    LinkTest test(plan(5), failing, &b);
    test.start(0);
    QCOMPARE(failing.sent.size(), 1);
    QVERIFY(!test.finished());
    test.stop(5'000); // again: at once
    QVERIFY(test.finished());
    QCOMPARE(test.fault()->port, u"A"_s);
}

void LinkTestTest::stopWaitsForPacketsInTheAir_data()
{
    QTest::addColumn<QList<int>>("delivered"); // packets that arrive, 4 ms after they were sent
    QTest::addColumn<bool>("lateOneArrives");  // packet 3, in the air at the stop
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("inFlight");
    QTest::newRow("clean link, the last one comes") << QList<int>{0, 1, 2} << true << 4 << 0 << 0;
    QTest::newRow("clean link, the last one late") << QList<int>{0, 1, 2} << false << 3 << 0 << 1;
    QTest::newRow("one lost long before") << QList<int>{0, 2} << false << 2 << 1 << 1;
}

void LinkTestTest::stopWaitsForPacketsInTheAir()
{
    QFETCH(QList<int>, delivered);
    QFETCH(bool, lateOneArrives);
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTest test(plan(10), a, &b);
    test.start(0);
    runUntil(test, 0, 30'000);
    QCOMPARE(a.sent.size(), 4);
    for (const int sequence : delivered)
        test.received(LinkSide::B, a.sent.at(sequence), sequence * 10'000 + 4'000);
    test.stop(31'000);
    QCOMPARE(test.waiting(), !lateOneArrives || delivered.size() == 3);
    if (lateOneArrives)
        test.received(LinkSide::B, a.sent.at(3), 34'000);
    // The longest latency seen (4 ms) is how long the last packet is waited for.
    runUntil(test, 31'000, 35'000);
    QVERIFY(test.finished());
    QCOMPARE(a.sent.size(), 4);
    const LinkFigures figures = test.tally(LinkDirection::AToB).figures();
    QTEST(figures.received, "received");
    QTEST(figures.lost, "lost");
    QTEST(figures.inFlight, "inFlight");
    QCOMPARE(figures.lossPercent, 100.0 * figures.lost / (4 - figures.inFlight));
}

void LinkTestTest::countOrDurationEndsTheSending_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<bool>("flood");
    QTest::addColumn<int>("sent"); // by 95 ms, at 38400 bit/s and 10 ms a packet
    QTest::newRow("count") << 3 << qint64(0) << false << 3;
    QTest::newRow("duration") << 0 << qint64(45) << false << 5;
    QTest::newRow("count before duration") << 2 << qint64(45) << false << 2;
    QTest::newRow("until stopped") << 0 << qint64(0) << false << 10;
    // A 27-byte packet's 7.03 ms on the line, back to back.
    QTest::newRow("flood") << 0 << qint64(45) << true << 7;
}

void LinkTestTest::countOrDurationEndsTheSending()
{
    QFETCH(int, count);
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTestPlan timed = plan(count);
    QFETCH(qint64, durationMs);
    QFETCH(bool, flood);
    timed.durationMs = durationMs;
    timed.flood = flood;
    LinkTest test(timed, a, &b);
    test.start(0);
    runUntil(test, 0, 95'000);
    QTEST(int(a.sent.size()), "sent");
    QCOMPARE(test.waiting(), count > 0 || durationMs > 0);
}

void LinkTestTest::csvListsEveryPacket()
{
    ScriptedEnd a;
    ScriptedEnd b;
    LinkTest test(plan(2, true), a, &b);
    test.start(5'000);
    runUntil(test, 5'000, 35'000);
    test.received(LinkSide::B, a.sent.at(1), 40'250);
    test.stop(50'000);
    test.stop(50'000);
    QCOMPARE(linkCsv(test), "number,direction,sent_ms,received_ms,result\r\n"
                            "1,a_to_b,0.000,,lost\r\n"
                            "1,b_to_a,10.000,,lost\r\n"
                            "2,a_to_b,20.000,35.250,ok\r\n"
                            "2,b_to_a,30.000,,in flight\r\n");
}

QTEST_GUILESS_MAIN(LinkTestTest)
#include "tst_link_test.moc"
