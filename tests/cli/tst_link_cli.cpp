// quilmar-cli linktest as an operator runs it: the real program between virtual modules that share
// an air, on pseudo-terminals. Clean, lossy and deaf links, a module's leftovers, an echo, and the
// command lines it refuses.
#include "FileContents.h"
#include "VirtualAir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A packet of 16 bytes and 19 of its own, 10 bits a byte at 9600 bit/s: its time on the air.
constexpr double kAirMs = 35 * 10 * 1000.0 / 9600;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;

    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

using Air = VirtualAir;

Run cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILMAR_CLI), arguments);
    process.closeWriteChannel(); // nobody at the keyboard
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), u"still running after a minute"_s};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList linkTest(const VirtualModuleProcess& a, const VirtualModuleProcess& b,
                     const QStringList& more)
{
    return QStringList{u"linktest"_s, u"--port"_s, a.device(), u"--peer"_s, b.device()} + more;
}

// Writes bytes on a module's line as a tool would, and lets go of it.
void writeOn(const VirtualModuleProcess& module, const QByteArray& bytes)
{
    const int fd = ::open(module.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    ::close(fd);
}

} // namespace

class TestLinkCli : public QObject {
    Q_OBJECT

private slots:
    void cleanLinkLosesNothing_data()
    {
        QTest::addColumn<bool>("bothWays");
        QTest::newRow("A to B") << false;
        QTest::newRow("both ways") << true;
    }

    void cleanLinkLosesNothing()
    {
        QFETCH(bool, bothWays);
        Air air;
        const auto a = air.module();
        const auto b = air.module();
        QStringList more{u"--count"_s, u"20"_s, u"--json"_s};
        if (bothWays)
            more << u"--both-ways"_s;
        const Run run = cli(linkTest(*a, *b, more));
        QCOMPARE(run.exitCode, 0);
        const QJsonObject summary = run.json();
        QCOMPARE(summary.value(u"sent"_s).toInt(), bothWays ? 40 : 20);
        QCOMPARE(summary.value(u"received"_s).toInt(), bothWays ? 40 : 20);
        for (const char* key : {"lost", "corrupted", "duplicated", "reordered"})
            QCOMPARE(summary.value(QLatin1StringView(key)).toInt(), 0);
        QCOMPARE(summary.value(u"loss_percent"_s).toDouble(), 0.0);
        // Nothing crosses faster than the air carries it.
        QVERIFY2(summary.value(u"latency_ms"_s)[u"min"_s].toDouble() >= kAirMs,
                 qPrintable(run.out));
        QCOMPARE(summary.contains(u"b_to_a"_s), bothWays);
        if (bothWays)
            QCOMPARE(summary.value(u"b_to_a"_s)[u"received"_s].toInt(), 20);
    }

    void textFilesAndPlot()
    {
        Air air;
        const auto a = air.module();
        const auto b = air.module();
        QTemporaryDir files;
        const QString csv = files.filePath(u"packets.csv"_s);
        const QString plot = files.filePath(u"latency.svg"_s);
        // Long enough for a plain progress line, which comes each second.
        const Run run = cli(linkTest(*a, *b,
                                     {u"--count"_s, u"10"_s, u"--interval"_s, u"150"_s, u"--csv"_s,
                                      csv, u"--plot"_s, plot}));
        QCOMPARE(run.exitCode, 0);
        // Not a terminal: progress as plain lines, then the summary.
        QVERIFY2(run.out.contains(u"已发"_s), qPrintable(run.out));
        QVERIFY2(run.out.contains(u"A→B：发送 10，收到 10，丢失 0"_s), qPrintable(run.out));
        // Payload only: 16 of every 35 bytes the line carries at 960 bytes a second.
        QVERIFY2(run.out.contains(u"线路最多能传 439 字节/秒"_s), qPrintable(run.out));
        const QList<QByteArray> rows = contentOf(csv).split('\n');
        QCOMPARE(rows.first(), "number,direction,sent_ms,received_ms,result\r");
        QCOMPARE(rows.size(), 12); // the header, ten packets, and the end of the last line
        QVERIFY(rows.at(10).startsWith("10,a_to_b,"));
        QVERIFY(rows.at(10).endsWith(",ok\r"));
        QVERIFY(contentOf(plot).contains("<svg"));
    }

    void lossyLinkCountsWhatTheAirDropped()
    {
        Air air;
        const auto a = air.module();
        const auto b = air.module({u"--transparent"_s, u"--loss"_s, u"20"_s, u"--seed"_s, u"7"_s});
        const Run run =
            cli(linkTest(*a, *b, {u"--count"_s, u"40"_s, u"--json"_s, u"--max-loss"_s, u"1"_s}));
        // Every packet B heard, it either put on its line or dropped.
        QTRY_COMPARE_WITH_TIMEOUT(b->printedBytes("AIR").size() + b->printedBytes("DROP").size(),
                                  40, 10000);
        const QList<QByteArray> dropped = b->printedBytes("DROP");
        QVERIFY(!dropped.isEmpty());
        for (const QByteArray& packet : dropped)
            QCOMPARE(packet.size(), 35); // one packet each: the count of packets is theirs
        const QJsonObject summary = run.json();
        QCOMPARE(summary.value(u"lost"_s).toInt(), dropped.size());
        QCOMPARE(summary.value(u"received"_s).toInt(), 40 - dropped.size());
        QCOMPARE(summary.value(u"loss_percent"_s).toDouble(), 100.0 * dropped.size() / 40);
        // More lost than --max-loss allows: a failure for scripts.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(u"--max-loss"_s));
        QCOMPARE(summary.value(u"findings"_s)[0][u"kind"_s].toString(), u"loss_above_limit"_s);
    }

    void modulesOnDifferentChannelsHearNothing()
    {
        Air air;
        const auto a = air.module();
        const auto b = air.module({});
        const Run set = cli({u"set"_s, u"--port"_s, b->device(), u"--channel"_s, u"10"_s});
        QCOMPARE(set.exitCode, 0);
        QVERIFY(b->command("normal"));
        const Run run = cli(linkTest(*a, *b, {u"--count"_s, u"5"_s, u"--json"_s}));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.json().value(u"lost"_s).toInt(), 5);
        QCOMPARE(run.json().value(u"loss_percent"_s).toDouble(), 100.0);
        QVERIFY(run.json().value(u"latency_ms"_s).isNull());
        QCOMPARE(run.json().value(u"findings"_s)[0][u"kind"_s].toString(), u"silence"_s);
        QVERIFY2(run.err.contains(u"信道、网络ID和模块速度相同"_s), qPrintable(run.err));
        QVERIFY(b->printedBytes("AIR").isEmpty());
    }

    void leftoversBeforeTheTestAreSkipped()
    {
        Air air;
        const auto a = air.module();
        // B puts what it hears on its line a second late: the old bytes arrive during the test.
        const auto b = air.module({u"--transparent"_s, u"--delay"_s, u"1000"_s});
        const QByteArray marker("\xA7\x51", 2);
        writeOn(*a, "old data " + marker + "\x00\x01\x00\x00\x00\x00\x00"_ba + marker);
        const Run run = cli(linkTest(*a, *b, {u"--count"_s, u"10"_s, u"--json"_s}));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.json().value(u"received"_s).toInt(), 10);
        QCOMPARE(run.json().value(u"corrupted"_s).toInt(), 0);
        QVERIFY(run.json().value(u"latency_ms"_s)[u"min"_s].toDouble() >= 1000);
    }

    void echoComesBackOverALoopedLine()
    {
        Air air;
        const auto a = air.module();
        const auto far = air.module({u"--loop"_s});
        const Run run = cli({u"linktest"_s, u"--port"_s, a->device(), u"--echo"_s, u"--count"_s,
                             u"10"_s, u"--json"_s});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject summary = run.json();
        QCOMPARE(summary.value(u"received"_s).toInt(), 10);
        QVERIFY(summary.value(u"echo"_s).toBool());
        // Out and back: twice the air.
        QVERIFY(summary.value(u"latency_ms"_s)[u"min"_s].toDouble() >= 2 * kAirMs);
    }

    // Ctrl+C on a clean link: the packet in the air is waited for or counted in flight, never
    // lost. A test that runs until stopped ends that way; one with a count is interrupted.
    void stoppedCleanLinkLosesNothing_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("interrupted") << u"1000"_s << 1 << 130;
        QTest::newRow("until stopped") << u"0"_s << 1 << 0;
        // The second ends at once, and still says what the test found.
        QTest::newRow("stopped twice") << u"0"_s << 2 << 0;
    }

    void stoppedCleanLinkLosesNothing()
    {
        QFETCH(QString, count);
        QFETCH(int, stops);
        QFETCH(int, exitCode);
        Air air;
        const auto a = air.module();
        const auto b = air.module();
        QProcess process;
        process.start(QStringLiteral(QUILMAR_CLI),
                      linkTest(*a, *b, {u"--count"_s, count, u"--interval"_s, u"50"_s}));
        // A few packets across, the last just sent when the signal comes.
        QTRY_VERIFY_WITH_TIMEOUT(b->printedBytes("AIR").size() >= 3, 10000);
        for (int stop = 0; stop < stops; ++stop)
            ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(u"A→B：发送 "_s), qPrintable(out));
        QVERIFY2(out.contains(u"丢失 0，"_s), qPrintable(out));
    }

    // What no radio could do, what a module in setup mode does, and what a wrong speed makes of
    // the bytes, each named.
    void diagnosesWhyLittleCameThrough()
    {
        Air air;
        const auto looped = air.module({u"--echo"_s});
        const Run echo = cli({u"linktest"_s, u"--port"_s, looped->device(), u"--echo"_s,
                              u"--count"_s, u"5"_s, u"--json"_s});
        QCOMPARE(echo.exitCode, 1);
        QCOMPARE(echo.json().value(u"findings"_s)[0][u"kind"_s].toString(), u"looped_back"_s);
        QVERIFY2(echo.err.contains(u"TXD 与 RXD"_s), qPrintable(echo.err));

        // An adapter whose TX is joined to its RX, with a module as the peer.
        const auto joined = air.module({u"--echo"_s});
        const auto far = air.module();
        const Run own = cli(linkTest(*joined, *far, {u"--count"_s, u"3"_s, u"--json"_s}));
        QCOMPARE(own.exitCode, 1);
        const QJsonValue back = own.json().value(u"findings"_s)[0];
        QCOMPARE(back[u"kind"_s].toString(), u"looped_back"_s);
        QVERIFY2(back[u"text"_s].toString().contains(joined->device()), qPrintable(own.out));

        const auto a = air.module();
        const auto inSetup = air.module({});
        const Run setup = cli(linkTest(*a, *inSetup, {u"--count"_s, u"3"_s, u"--json"_s}));
        QCOMPARE(setup.exitCode, 1);
        const QJsonValue finding = setup.json().value(u"findings"_s)[0];
        QCOMPARE(finding[u"kind"_s].toString(), u"setup_mode"_s);
        QVERIFY2(finding[u"text"_s].toString().contains(inSetup->device()), qPrintable(setup.out));
    }

    // Back to back for a second: what the link delivers, payload only, within the line's limit.
    void floodMeasuresTheCapacity()
    {
        Air air;
        const auto a = air.module();
        const auto b = air.module();
        const Run run = cli(linkTest(*a, *b, {u"--flood"_s, u"1"_s, u"--json"_s}));
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const QJsonObject summary = run.json();
        QVERIFY(summary.value(u"flood"_s).toBool());
        // One packet every 36.5 ms for a second at the most.
        QVERIFY(summary.value(u"sent"_s).toInt() > 1);
        QVERIFY(summary.value(u"sent"_s).toInt() <= 28);
        const double delivered = summary.value(u"payload_bytes_per_second"_s).toDouble();
        QVERIFY2(delivered > 0 &&
                     delivered <= summary.value(u"line_payload_bytes_per_second"_s).toDouble(),
                 qPrintable(run.out));
        QVERIFY(summary.value(u"latency_trend"_s)[u"held_interval_ms"_s].toDouble() > 0);
    }

    // Modules at 9600 bit/s on ports set to 19200: bytes that are no packets at the receiver.
    // Where only the receiving module is fixed at 9600 it speaks to a port twice as fast, which
    // takes twice the bytes; where both are, the sender's module misreads the port as much the
    // other way, and the count says nothing of the way.
    void noiseAtTheReceiverIsASpeedMismatch_data()
    {
        QTest::addColumn<QStringList>("sender");
        QTest::addColumn<QString>("advice");
        const QStringList fixed{u"--transparent"_s, u"--baud"_s, u"9600"_s};
        QTest::newRow("the receiver's port") << QStringList{u"--transparent"_s} << u"高于"_s;
        QTest::newRow("both ports") << fixed << u"核对串口速度（19200 bit/s）"_s;
    }

    void noiseAtTheReceiverIsASpeedMismatch()
    {
        QFETCH(QStringList, sender);
        QFETCH(QString, advice);
        Air air;
        const auto a = air.module(sender);
        const auto b = air.module({u"--transparent"_s, u"--baud"_s, u"9600"_s});
        const Run run =
            cli(linkTest(*a, *b, {u"--count"_s, u"5"_s, u"--baud"_s, u"19200"_s, u"--json"_s}));
        QVERIFY2(run.exitCode == 1, qPrintable(run.out + run.err));
        QTRY_VERIFY_WITH_TIMEOUT(!b->printedBytes("GARBLED").isEmpty(), 10000);
        const QJsonValue finding = run.json().value(u"findings"_s)[0];
        QCOMPARE(finding[u"kind"_s].toString(), u"speed_mismatch"_s);
        QVERIFY2(finding[u"text"_s].toString().contains(advice), qPrintable(run.out));
    }

    // A radio slower than its line: the packets queue in the module and the latency climbs.
    void overloadIsFlagged()
    {
        Air air;
        const auto a = air.module({u"--transparent"_s, u"--air-rate"_s, u"4800"_s});
        const auto b = air.module();
        // 80 packets: the last waits 2.3 s in the queue, longer than the test's grace, and is
        // still no loss while the queue empties.
        const Run run = cli(linkTest(*a, *b, {u"--count"_s, u"80"_s, u"--json"_s}));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.json().value(u"lost"_s).toInt(), 0);
        const QJsonValue finding = run.json().value(u"findings"_s)[0];
        QCOMPARE(finding[u"kind"_s].toString(), u"overload"_s);
        // 35 bytes at 4800 bit/s: the air holds one packet every 73 ms.
        QVERIFY2(finding[u"text"_s].toString().contains(u"约为 73 毫秒"_s), qPrintable(run.out));
    }

    // Read in setup mode: modules set apart are named field by field and not tested; modules set
    // alike are tested once the operator has put them in normal mode.
    void checkSettingsBeforeTheTest()
    {
        Air air;
        const auto a = air.module({});
        const auto b = air.module({});
        QCOMPARE(cli({u"set"_s, u"--port"_s, a->device(), u"--channel"_s, u"20"_s}).exitCode, 0);
        QCOMPARE(cli({u"set"_s, u"--port"_s, b->device(), u"--channel"_s, u"10"_s}).exitCode, 0);
        const QStringList check = linkTest(*a, *b, {u"--count"_s, u"5"_s, u"--check-settings"_s});
        const Run apart = cli(check + QStringList{u"--json"_s});
        QCOMPARE(apart.exitCode, 1);
        QCOMPARE(apart.json().value(u"settings_differ"_s)[0][u"field"_s].toString(), u"channel"_s);
        QVERIFY2(apart.err.contains(u"RF信道：%1 为 20，%2 为 10"_s.arg(a->device(), b->device())),
                 qPrintable(apart.err));
        QVERIFY(!apart.out.contains(u"sent"_s));

        QCOMPARE(cli({u"set"_s, u"--port"_s, b->device(), u"--channel"_s, u"20"_s}).exitCode, 0);
        // Nobody to press Enter: refused, not run with the modules still in setup mode.
        const Run unattended = cli(check);
        QCOMPARE(unattended.exitCode, 2);
        QVERIFY2(unattended.err.contains(u"标准输入已结束"_s), qPrintable(unattended.err));

        QProcess alike;
        alike.start(QStringLiteral(QUILMAR_CLI), check);
        QByteArray prompt;
        QTRY_VERIFY2_WITH_TIMEOUT((prompt += alike.readAllStandardError()).contains("Enter"),
                                  prompt.constData(), 10000);
        QVERIFY(a->command("normal"));
        QVERIFY(b->command("normal"));
        alike.write("\n");
        QVERIFY(alike.waitForFinished(20000));
        const QString out = QString::fromUtf8(alike.readAllStandardOutput());
        QCOMPARE(alike.exitCode(), 0);
        QVERIFY2(out.contains(u"发送 5，收到 5"_s), qPrintable(out));
    }

    void refusesBeforeSending_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitCode");
        const QStringList ports{u"linktest"_s, u"--port"_s, u"/dev/null"_s};
        const QStringList peer = ports + QStringList{u"--peer"_s, u"/dev/zero"_s};
        QTest::newRow("no far end") << ports << u"--peer"_s << 2;
        QTest::newRow("peer and echo") << peer + QStringList{u"--echo"_s} << u"--echo"_s << 2;
        QTest::newRow("both ways in an echo")
            << ports + QStringList{u"--echo"_s, u"--both-ways"_s} << u"--both-ways"_s << 2;
        QTest::newRow("bigger than a second of the line")
            << peer + QStringList{u"--size"_s, u"942"_s} << u"--size 942"_s << 2;
        QTest::newRow("faster than the line")
            << peer + QStringList{u"--interval"_s, u"36"_s} << u"--interval 36"_s << 2;
        QTest::newRow("fewer than no packets")
            << peer + QStringList{u"--count"_s, u"-1"_s} << u"--count -1"_s << 2;
        QTest::newRow("no time") << peer + QStringList{u"--duration"_s, u"0"_s} << u"--duration 0"_s
                                 << 2;
        QTest::newRow("a flood of a count")
            << peer + QStringList{u"--flood"_s, u"5"_s, u"--count"_s, u"9"_s} << u"--count"_s << 2;
        QTest::newRow("two documents on standard output")
            << peer + QStringList{u"--csv"_s, u"-"_s, u"--json"_s} << u"--json"_s << 2;
        QTest::newRow("a plot sent to the far module")
            << peer + QStringList{u"--plot"_s, u"/dev/zero"_s} << u"--peer /dev/zero"_s << 2;
        QTest::newRow("settings of a looped line")
            << ports + QStringList{u"--echo"_s, u"--check-settings"_s} << u"--check-settings"_s
            << 2;
        QTest::newRow("a plot it cannot draw")
            << peer + QStringList{u"--plot"_s, u"x.pdf"_s} << u"x.pdf"_s << 2;
        QTest::newRow("loss above all")
            << peer + QStringList{u"--max-loss"_s, u"101"_s} << u"--max-loss 101"_s << 2;
        QTest::newRow("loss that is no number")
            << peer + QStringList{u"--max-loss"_s, u"nan"_s} << u"--max-loss nan"_s << 2;
        QTest::newRow("one port twice")
            << QStringList{u"linktest"_s, u"--port"_s, u"/dev/null"_s, u"--peer"_s, u"/dev/null"_s}
            << u"/dev/null"_s << 2;
        // A file it could not write at the end is refused at the start.
        QTest::newRow("a CSV in no folder")
            << peer + QStringList{u"--csv"_s, u"/nonexistent/packets.csv"_s}
            << u"/nonexistent/packets.csv"_s << 4;
    }

    void refusesBeforeSending()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.count(u'\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestLinkCli)
#include "tst_link_cli.moc"
