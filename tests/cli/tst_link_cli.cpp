// quilmar-cli linktest as an operator runs it: the real program between virtual modules that share
// an air, on pseudo-terminals. Clean, lossy and deaf links, a module's leftovers, an echo, and the
// command lines it refuses.
#include "FileContents.h"
#include "VirtualModuleProcess.h"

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

// Modules that share one air of their own, in a runtime folder of the test's own.
class Air {
public:
    Air()
    {
        static int airs = 0;
        m_name = u"test%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++airs);
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    }

    std::unique_ptr<VirtualModuleProcess> module(QStringList arguments = {u"--transparent"_s})
    {
        return std::make_unique<VirtualModuleProcess>(arguments << u"--air"_s << m_name,
                                                      m_environment);
    }

    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

private:
    QTemporaryDir m_runtime;
    QString m_name;
};

Run cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILMAR_CLI), arguments);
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
        QVERIFY(run.out.contains(u"线路上限 960 字节/秒"_s));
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
        QVERIFY2(run.err.contains(u"信道、网络ID和模块波特率相同"_s), qPrintable(run.err));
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

    void interruptedTestStillSummarises()
    {
        Air air;
        const auto a = air.module();
        const auto b = air.module();
        QProcess process;
        process.start(QStringLiteral(QUILMAR_CLI),
                      linkTest(*a, *b, {u"--count"_s, u"1000"_s, u"--interval"_s, u"50"_s}));
        QVERIFY(process.waitForReadyRead(10000)); // the first progress line
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 130);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(u"A→B：发送 "_s), qPrintable(out));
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
        QTest::newRow("no packets")
            << peer + QStringList{u"--count"_s, u"0"_s} << u"--count 0"_s << 2;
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
