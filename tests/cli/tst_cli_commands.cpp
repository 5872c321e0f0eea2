// quilmar-cli as an operator or a script runs it: the real program against virtual modules on
// pseudo-terminals, its output, its files and its exit codes.
#include "VirtualModuleProcess.h"
#include "link/ComPort.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;

    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

Run cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILMAR_CLI), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), QStringLiteral("still running after a minute")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList on(const VirtualModuleProcess& module, QStringList arguments)
{
    return arguments << u"--port"_s << module.device();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

const QStringList kSetValues{u"--id"_s,    u"1234"_s, u"--net"_s,     u"abcd"_s,
                             u"--power"_s, u"3"_s,    u"--channel"_s, u"21"_s,
                             u"--user"_s,  u"0A0B"_s, u"--baud"_s,    u"4"_s};

// The report's rows, without its header, as lists of cells (no cell here holds a comma).
QList<QStringList> reportRows(const QString& path)
{
    QList<QStringList> rows;
    const QList<QByteArray> lines = contentOf(path).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            rows.append(QString::fromUtf8(lines.at(i).trimmed()).split(u','));
    return rows;
}

} // namespace

class TestCliCommands : public QObject {
    Q_OBJECT

private slots:
    void queryPrintsTheWindowsReadBack()
    {
        VirtualModuleProcess module;
        const Run text = cli(on(module, {u"query"_s}));
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(text.lines(),
                 (QStringList{u"模块ID:0000"_s, u"组网ID:0000"_s, u"RF Power:00(12dbm)"_s,
                              u"波特率:04(9600bps)"_s, u"RF信道:64"_s}));

        const Run json = cli(on(module, {u"query"_s, u"--json"_s}));
        QCOMPARE(json.exitCode, 0);
        const QJsonObject read = json.json();
        QCOMPARE(read.value(u"port"_s).toString(), module.device());
        QCOMPARE(read.value(u"reply"_s).toString(),
                 u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 80"_s);
        QCOMPARE(read.value(u"channel"_s).toString(), u"64"_s);
        QCOMPARE(read.value(u"power_name"_s).toString(), u"6dbm"_s); // ARV_B's own table
        QCOMPARE(read.value(u"baud_name"_s).toString(), u"9600bps"_s);
        QCOMPARE(read.value(u"user"_s).toString(), u"0000"_s);
    }

    void versionResetAndSendShowTheModulesAnswers()
    {
        VirtualModuleProcess module({u"--version-bytes"_s, u"021000"_s});
        const Run version = cli(on(module, {u"version"_s, u"--json"_s}));
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.json().value(u"version"_s).toString(), u"2.100"_s);
        QCOMPARE(version.json().value(u"reply"_s).toString(), u"02 10 00"_s);

        const Run reset = cli(on(module, {u"reset"_s}));
        QCOMPARE(reset.exitCode, 0);
        QVERIFY2(reset.out.startsWith(u"AA 5B 00 00"_s), qPrintable(reset.out));

        const Run send = cli(on(module, {u"send"_s, u"aa 5c 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                    u"00 12 00 18"_s}));
        QCOMPARE(send.exitCode, 0);
        QVERIFY(send.out.startsWith(u"AA 5C 00 00 00 00 00 00 00 04 00 64"_s));
    }

    void aSilentModuleIsAModuleFailure()
    {
        VirtualModuleProcess module({u"--silent"_s});
        const Run run = cli(on(module, {u"query"_s}));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(u"模块没有响应"_s));
        QVERIFY(run.out.isEmpty());
    }

    // The module confirms, changes its speed, and is read back at the new one.
    void setVerifiesAtTheModulesNewSpeed()
    {
        VirtualModuleProcess module({u"--baud"_s, u"9600"_s});
        QStringList arguments = on(module, {u"set"_s, u"--type"_s, u"NV_80A"_s, u"--json"_s});
        arguments << kSetValues.mid(0, 10) << u"--baud"_s << u"5"_s;
        const Run set = cli(arguments);
        QCOMPARE(set.exitCode, 0);
        const QJsonObject result = set.json();
        QCOMPARE(result.value(u"sent"_s).toString(),
                 u"AA 5A 12 34 AB CD 00 03 00 05 00 21 00 0A 0B 12 00 12"_s);
        QVERIFY(result.value(u"confirmation"_s).toString().startsWith(u"AA 5B 12 34 AB CD"_s));
        QVERIFY(result.value(u"verified"_s).toBool());
        QVERIFY(result.value(u"read_back"_s).toString().startsWith(u"AA 5C 12 34 AB CD"_s));

        QCOMPARE(cli(on(module, {u"query"_s})).exitCode, 1); // 9600 is noise to it now
        const Run atNewSpeed = cli(on(module, {u"query"_s, u"--baud"_s, u"19200"_s}));
        QCOMPARE(atNewSpeed.exitCode, 0);
        QCOMPARE(atNewSpeed.lines().at(3), u"波特率:05(19200bps)"_s);
    }

    void aModuleThatKeepsItsSettingsFailsVerification()
    {
        VirtualModuleProcess module({u"--ignore-set"_s});
        const Run set = cli(on(module, QStringList{u"set"_s, u"--json"_s} + kSetValues));
        QCOMPARE(set.exitCode, 1);
        QVERIFY(!set.json().value(u"verified"_s).toBool());
        QVERIFY(set.err.contains(u"读回的设置与所设置的不同"_s));
    }

    // What one module was set to goes into a file and onto the next module.
    void profileRoundTrip()
    {
        QTemporaryDir dir;
        const QString profile = dir.filePath(u"module.ini"_s);
        VirtualModuleProcess first;
        QCOMPARE(cli(on(first, QStringList{u"set"_s} + kSetValues)).exitCode, 0);
        QCOMPARE(cli(on(first, {u"query"_s, u"--save"_s, profile})).exitCode, 0);
        QCOMPARE(contentOf(profile),
                 QByteArray("[Module]\r\ntype=ARV_B\r\nid=1234\r\nnet=ABCD\r\n"
                            "power=3\r\nbaud=4\r\nchannel=21\r\nuser=0A0B\r\n"));

        VirtualModuleProcess second;
        QCOMPARE(cli(on(second, {u"set"_s, u"--profile"_s, profile})).exitCode, 0);
        QCOMPARE(cli(on(second, {u"query"_s})).out, cli(on(first, {u"query"_s})).out);
    }

    // Nothing reaches the module when a value, an option or a profile is wrong.
    void badInputSendsNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const auto with = [](const QString& option, const QString& value) {
            QStringList values = kSetValues;
            values[values.indexOf(option) + 1] = value;
            return QStringList{u"set"_s} + values;
        };
        QTest::newRow("module ID with a bad character")
            << with(u"--id"_s, u"12G4"_s) << u"--id：输入错误，【模块ID项】包含非法字符"_s;
        QTest::newRow("channel out of ARV_B's range")
            << with(u"--channel"_s, u"65"_s)
            << u"--channel：输入错误，(ARV_A)(ARV_B)模块【通讯信道】范围应该是0~100之间"_s;
        QTest::newRow("power past ARV_B's list")
            << with(u"--power"_s, u"5"_s) << u"--power：输入错误，【RF Power】范围应该是0~4之间"_s;
        QTest::newRow("ARV_B's speed is fixed")
            << with(u"--baud"_s, u"5"_s) << u"--baud：输入错误，波特率9600bps不可调整"_s;
        QTest::newRow("a value missing")
            << (QStringList{u"set"_s} + kSetValues.mid(2)) << u"缺少 --id"_s;
        QTest::newRow("not a line speed")
            << QStringList{u"query"_s, u"--baud"_s, u"1000"_s} << u"--baud 1000：串口波特率应为"_s;
        QTest::newRow("unknown type") << QStringList{u"query"_s, u"--type"_s, u"ARV_C"_s}
                                      << u"--type ARV_C：应为 NV_80A、ARV_A 或 ARV_B"_s;
        QTest::newRow("unknown mode")
            << QStringList{u"query"_s, u"--mode"_s, u"C"_s} << u"--mode C：应为 A 或 B"_s;
        QTest::newRow("unknown option")
            << QStringList{u"query"_s, u"--colour"_s} << u"quilmar-cli query：没有选项 --colour"_s;
        QTest::newRow("explain talks to no port")
            << QStringList{u"explain"_s, u"AA"_s} << u"quilmar-cli explain：没有选项 --port"_s;
        QTest::newRow("batch prints no JSON")
            << QStringList{u"batch"_s, u"--json"_s} << u"quilmar-cli batch：没有选项 --json"_s;
        QTest::newRow("profile that does not exist")
            << QStringList{u"set"_s, u"--profile"_s, u"/nonexistent/module.ini"_s}
            << u"/nonexistent/module.ini: 找不到此文件"_s;
    }

    void badInputSendsNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        VirtualModuleProcess module;
        const Run run = cli(on(module, arguments));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QTest::qWait(100);
        QVERIFY(module.received().isEmpty());
    }

    void portFailuresAreExitThree()
    {
        const Run missing = cli({u"query"_s, u"--port"_s, u"/dev/quilmar-none"_s});
        QCOMPARE(missing.exitCode, 3);
        QVERIFY(missing.err.contains(u"端口/dev/quilmar-none不存在"_s));

        VirtualModuleProcess module;
        TComPort holder(std::make_shared<FixedPortMapping>(QStringList{module.device()}),
                        platformLine());
        holder.setPort(module.device());
        holder.open();
        const Run held = cli(on(module, {u"query"_s}));
        QCOMPARE(held.exitCode, 3);
        QVERIFY2(held.err.contains(u"已被其他程序占用"_s), qPrintable(held.err));
    }

    void framesWithoutAModule()
    {
        const Run checksum =
            cli({u"checksum"_s, u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 FF"_s});
        QCOMPARE(checksum.exitCode, 0);
        QCOMPARE(checksum.lines(),
                 (QStringList{u"总和382"_s, u"余数126"_s, u"校验码:7E"_s,
                              u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E"_s}));
        const Run explain = cli({u"explain"_s, u"--type"_s, u"NV_80A"_s, u"--json"_s,
                                 u"AA 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 18"_s});
        QCOMPARE(explain.exitCode, 0);
        const QJsonObject shown = explain.json();
        QCOMPARE(shown.value(u"bytes"_s).toArray().size(), 18);
        QCOMPARE(shown.value(u"results"_s).toArray().at(0).toString(), u"查询"_s);
        QCOMPARE(shown.value(u"results"_s).toArray().at(3).toString(), u"发射功率:12dbm"_s);
        QCOMPARE(cli({u"--version"_s}).exitCode, 0);
        const Run help = cli({u"send"_s, u"--help"_s});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.startsWith(u"用法：quilmar-cli send [选项] HEX\n"_s),
                 qPrintable(help.out));
        QVERIFY(!help.out.contains(u"Options:"_s));
        QVERIFY(cli({u"set"_s, u"--help"_s}).out.contains(u"--profile"_s));
        QCOMPARE(cli({}).exitCode, 2);
        QCOMPARE(cli({u"frobnicate"_s}).exitCode, 2);
    }

    void discoverFindsTheModuleAtItsSpeed()
    {
        VirtualModuleProcess module({u"--baud"_s, u"19200"_s});
        const Run run = cli(on(module, {u"discover"_s, u"--json"_s}));
        QCOMPARE(run.exitCode, 0);
        const QJsonObject found =
            QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject();
        QCOMPARE(found.value(u"baud_rate"_s).toInt(), 19200);
        QCOMPARE(found.value(u"mode"_s).toString(), u"A"_s);
        QCOMPARE(found.value(u"port"_s).toString(), module.device());
    }

    // A bad plan row is reported with its line and column before anything is sent.
    void badPlanSendsNothing()
    {
        QTemporaryDir dir;
        const QString plan = dir.filePath(u"plan.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                        "next,00G1,1,4,10,0000\n");
        VirtualModuleProcess module;
        const Run run = cli(on(
            module, {u"batch"_s, u"--plan"_s, plan, u"--report"_s, dir.filePath(u"report.csv"_s)}));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(plan + u":3: net: 输入错误，【网络ID项】包含非法字符"_s),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath(u"report.csv"_s)));
        QTest::qWait(100);
        QVERIFY(module.received().isEmpty());
    }

    // Three jigs at once, their modules swapped as a production line does; one jig's modules
    // never keep a setting, so its rows go to the others; every row ends up done exactly once.
    void batchOverThreeJigs()
    {
        QTemporaryDir dir;
        const QString plan = dir.filePath(u"plan.csv"_s);
        const QString report = dir.filePath(u"report.csv"_s);
        QByteArray rows = "channel,id,net,power,baud,user\n10,1000,0001,1,4,0000\n";
        for (int row = 2; row <= 6; ++row)
            rows += QByteArray::number(10 + row) + ",next,0001,2,4,0000\n";
        writeFile(plan, rows);
        const QStringList swapping{u"--swap-after-set"_s, u"100"_s};
        VirtualModuleProcess first(swapping);
        VirtualModuleProcess second(swapping);
        VirtualModuleProcess faulty({u"--ignore-set"_s, u"--swap-after-set"_s, u"100"_s});

        const Run run =
            cli({u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, first.device(),
                 u"--port"_s, second.device(), u"--port"_s, faulty.device()});
        QCOMPARE(run.exitCode, 1); // every row done, but a module failed
        QVERIFY(run.out.contains(u"计划中还剩 0 行"_s));

        const QList<QStringList> reported = reportRows(report);
        QSet<QString> done;
        for (const QStringList& row : reported) {
            QCOMPARE(row.size(), 8);
            QCOMPARE(row.at(3), u"1.05"_s);
            QVERIFY(row.at(4).startsWith(u"AA 5C 00 00 00 00"_s)); // a fresh module before
            if (row.at(2 + 4) == u"ok") {
                QVERIFY(row.at(1) != faulty.device());
                QVERIFY2(!done.contains(row.at(2)), "a row done twice");
                done.insert(row.at(2));
            } else {
                QCOMPARE(row.at(1), faulty.device());
                QCOMPARE(row.at(7), u"读回的设置与所设置的不同"_s);
            }
        }
        QCOMPARE(done.size(), 6);
        QCOMPARE(contentOf(report).split('\n').first().trimmed(),
                 QByteArray("time,port,row,version,before,after,result,detail"));

        const Run again = cli(
            {u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, first.device()});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.contains(u"都已完成"_s));
    }

    // Stopped with Ctrl+C, a batch finishes the modules in hand; started again with the same
    // report it does only the rows left.
    void interruptedBatchResumes()
    {
        QTemporaryDir dir;
        const QString plan = dir.filePath(u"plan.csv"_s);
        const QString report = dir.filePath(u"report.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                        "next,0001,1,4,10,0000\nnext,0001,1,4,10,0000\n");
        {
            VirtualModuleProcess staying; // never taken out of its jig
            QProcess batch;
            batch.start(QStringLiteral(QUILMAR_CLI), {u"batch"_s, u"--plan"_s, plan, u"--report"_s,
                                                      report, u"--port"_s, staying.device()});
            QTRY_COMPARE_WITH_TIMEOUT(reportRows(report).size(), 1, 10000);
            ::kill(static_cast<pid_t>(batch.processId()), SIGINT);
            QVERIFY(batch.waitForFinished(10000));
            QCOMPARE(batch.exitCode(), 1);
        }
        QCOMPARE(reportRows(report).size(), 1);
        VirtualModuleProcess swapping({u"--swap-after-set"_s, u"100"_s});
        const Run resumed = cli(
            {u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, swapping.device()});
        QCOMPARE(resumed.exitCode, 0);
        QStringList rows;
        for (const QStringList& row : reportRows(report))
            rows.append(row.at(2) + u' ' + row.at(6));
        QCOMPARE(rows, (QStringList{u"1 ok"_s, u"2 ok"_s, u"3 ok"_s}));
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_cli_commands.moc"
