// quilmar-cli as an operator or a script runs it: the real program against virtual modules on
// pseudo-terminals, its output, its files and its exit codes.
#include "FileContents.h"
#include "SpecialFiles.h"
#include "VirtualModuleProcess.h"
#include "files/FullDisk.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "serial/ComPort.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;

    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

// quilmar-cli run with these arguments, in the programs' own language unless `locale` says
// another.
Run cli(const QStringList& arguments, const QString& locale = {})
{
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LC_ALL"_s, locale);
        process.setProcessEnvironment(environment);
    }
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

const QStringList kSetValues{u"--id"_s,    u"1234"_s, u"--net"_s,         u"abcd"_s,
                             u"--power"_s, u"3"_s,    u"--channel"_s,     u"21"_s,
                             u"--user"_s,  u"0A0B"_s, u"--module-baud"_s, u"4"_s};

// A plan of modules from ID 1000 on, "1000,0001,1,4,10,0000" and then "next", and a report, in a
// folder of their own.
struct BatchFiles {
    explicit BatchFiles(int rows)
    {
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n" +
                            QByteArray("next,0001,1,4,10,0000\n").repeated(rows - 1));
    }

    QStringList arguments(const VirtualModuleProcess& jig) const
    {
        return {u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, jig.device()};
    }
    void start(QProcess& batch, const VirtualModuleProcess& jig) const
    {
        batch.start(QStringLiteral(QUILMAR_CLI), arguments(jig));
    }

    QTemporaryDir dir;
    QString plan = dir.filePath(u"plan.csv"_s);
    QString report = dir.filePath(u"report.csv"_s);
};

} // namespace

class TestCliCommands : public QObject {
    Q_OBJECT

private slots:
    void queryPrintsTheWindowsReadBack()
    {
        VirtualModuleProcess module;
        const Run text = cli(on(module, {u"query"_s}));
        QCOMPARE(text.exitCode, 0);
        // The power named from ARV_B's own table, in the text as in the JSON.
        QCOMPARE(text.lines(),
                 (QStringList{u"模块ID:0000"_s, u"组网ID:0000"_s, u"RF Power:00(6dbm)"_s,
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

    // A reset succeeds on a whole confirmation (AA 5B … 12 00, its checksum) and on nothing else.
    void resetTakesOnlyAWholeConfirmation_data()
    {
        QTest::addColumn<QStringList>("module");
        QTest::addColumn<QString>("message");
        QTest::newRow("garbage") << QStringList{u"--garbage"_s}
                                 << u"模块的回复不是设置确认(5B)：不是18字节的命令帧(收到6字节)"_s;
        QTest::newRow("half a frame, the rest too late")
            << QStringList{u"--split"_s, u"1500"_s}
            << u"模块的回复不是设置确认(5B)：不是18字节的命令帧(收到9字节)"_s;
        QTest::newRow("its own frame echoed")
            << QStringList{u"--echo"_s}
            << u"：收到的回复与发出的命令字完全相同，可能是回声（串口转换器的TXD与RXD连在一起）\n"_s;
    }

    void resetTakesOnlyAWholeConfirmation()
    {
        QFETCH(QStringList, module);
        QFETCH(QString, message);
        VirtualModuleProcess faulty(module);
        const Run reset = cli(on(faulty, {u"reset"_s}));
        QCOMPARE(reset.exitCode, 1);
        QVERIFY2(reset.err.contains(message), qPrintable(reset.err));
        QVERIFY(reset.out.isEmpty());
    }

    // An adapter whose TXD is joined to its RXD hears its own frames: no module, whatever the
    // command; a query's echo names the one module that would answer the same.
    void anEchoIsNoModule_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("settingsNamed");
        QTest::newRow("query") << QStringList{u"query"_s} << true;
        QTest::newRow("discover") << QStringList{u"discover"_s} << true;
        QTest::newRow("set: nothing is set")
            << QStringList{u"set"_s, u"--channel"_s, u"20"_s} << true;
        QTest::newRow("reset") << QStringList{u"reset"_s} << false;
    }

    void anEchoIsNoModule()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, settingsNamed);
        VirtualModuleProcess echo({u"--echo"_s});
        const Run run = cli(on(echo, arguments));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"可能是回声（串口转换器的TXD与RXD连在一起）"_s),
                 qPrintable(run.err));
        QCOMPARE(run.err.contains(u"只有设置为模块ID 0000、组网ID 0000、RF Power 00、波特率 00、"
                                  u"RF信道 00、自定义数据 0000的模块才会这样回复"_s),
                 settingsNamed);
        if (arguments.first() == u"discover")
            QVERIFY(run.err.contains(u"端口"_s + echo.device() + u"："_s));
        QVERIFY(!echo.received().contains("\xAA\x5A")); // no set frame went out
        QVERIFY(!run.out.contains(u"模块ID:0000"_s));
    }

    // A module that sends its answers a byte at a time, each 50 to 200 ms after the last: a query
    // is too slow to complete in time, and what is left of its answer, still coming in when the
    // version is read, never passes for a version.
    void aSlowReplyIsAFailureNotAMix()
    {
        VirtualModuleProcess slow({u"--trickle"_s, u"50-200"_s});
        for (int round = 0; round < 3; ++round) {
            const Run query = cli(on(slow, {u"query"_s}));
            QCOMPARE(query.exitCode, 1);
            QVERIFY2(query.err.contains(u"模块的回复在时限内没有收完"_s), qPrintable(query.err));
            const Run version = cli(on(slow, {u"version"_s}));
            if (version.exitCode == 0)
                QCOMPARE(version.out, u"1.05\n"_s);
            else
                QVERIFY2(version.exitCode == 1 && version.out.isEmpty(), qPrintable(version.err));
        }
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
        arguments << kSetValues.mid(0, 10) << u"--module-baud"_s << u"19200"_s;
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
        // "-" is standard output, and the profile has it to itself.
        const Run printed = cli(on(first, {u"query"_s, u"--save"_s, u"-"_s}));
        QCOMPARE(printed.exitCode, 0);
        QCOMPARE(printed.out.toUtf8(), contentOf(profile));

        VirtualModuleProcess second;
        QCOMPARE(cli(on(second, {u"set"_s, u"--profile"_s, profile})).exitCode, 0);
        QCOMPARE(cli(on(second, {u"query"_s})).out, cli(on(first, {u"query"_s})).out);
    }

    // Only the fields named change; the rest stays as the module has it.
    void setChangesOnlyTheFieldsNamed()
    {
        VirtualModuleProcess module;
        QCOMPARE(
            cli(on(module, {u"set"_s, u"--channel"_s, u"20"_s, u"--user"_s, u"0a0b"_s})).exitCode,
            0);
        const QJsonObject read = cli(on(module, {u"query"_s, u"--json"_s})).json();
        QCOMPARE(read.value(u"reply"_s).toString(),
                 u"AA 5C 00 00 00 00 00 00 00 04 00 20 00 0A 0B 12 00 51"_s);
    }

    // Nothing reaches the module when a value, an option or an argument is wrong. "%port" stands
    // for the module's line.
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
        QTest::newRow("channel out of ARV_B's range, said in hex")
            << with(u"--channel"_s, u"65"_s)
            << u"--channel：输入错误，(ARV_B)模块【通讯信道】范围应该是00~64（十六进制）之间"_s;
        QTest::newRow("power past ARV_B's list")
            << with(u"--power"_s, u"5"_s) << u"--power：输入错误，【RF Power】范围应该是0~4之间"_s;
        QTest::newRow("ARV_B's speed is fixed")
            << with(u"--module-baud"_s, u"5"_s)
            << u"--module-baud：输入错误，波特率9600bps不可调整"_s;
        QTest::newRow("no module speed")
            << with(u"--module-baud"_s, u"7"_s)
            << u"--module-baud 7：应为模块波特率序号 0~6 或 600、1200"_s;
        QTest::newRow("nothing to set")
            << QStringList{u"set"_s} << u"quilmar-cli set：没有要设置的项"_s;
        QTest::newRow("--baud is the line's speed, not an index")
            << QStringList{u"set"_s, u"--baud"_s, u"4"_s, u"--channel"_s, u"20"_s}
            << u"--baud 4：串口波特率应为 600、1200、2400、4800、9600、19200、38400"_s;
        QTest::newRow("unknown type") << QStringList{u"query"_s, u"--type"_s, u"ARV_C"_s}
                                      << u"--type ARV_C：应为 NV_80A、ARV_A 或 ARV_B"_s;
        QTest::newRow("unknown mode")
            << QStringList{u"query"_s, u"--mode"_s, u"C"_s} << u"--mode C：应为 A 或 B"_s;
        QTest::newRow("unknown option")
            << QStringList{u"query"_s, u"--colour"_s} << u"quilmar-cli query：没有选项 --colour"_s;
        QTest::newRow("extra arguments") << QStringList{u"version"_s, u"extra"_s, u"junk"_s}
                                         << u"quilmar-cli version：多余的参数 extra junk"_s;
        QTest::newRow("a port named twice") << QStringList{u"query"_s, u"--port"_s, u"%port"_s}
                                            << u"quilmar-cli query：--port 只能给一次"_s;
        QTest::newRow("one port twice for discovery")
            << QStringList{u"discover"_s, u"--port"_s, u"%port"_s} << u"给出了不止一次"_s;
        QTest::newRow("a character that is no hex digit")
            << QStringList{u"send"_s, u"ZZ"_s}
            << u"quilmar-cli send：命令字的第 1 个字符“Z”不是十六进制数字"_s;
        QTest::newRow("0x before each byte") << QStringList{u"send"_s, u"0xAA"_s, u"0x5C"_s}
                                             << u"命令字的第 2 个字符“x”不是十六进制数字"_s;
        QTest::newRow("a digit without its pair")
            << QStringList{u"send"_s, u"AA"_s, u"5"_s, u"C0"_s}
            << u"命令字的第 4 个字符“5”缺少同一字节的第二位数字"_s;
        QTest::newRow("a control character, shown escaped")
            << QStringList{u"send"_s, u"AA\x1b[2J"_s} << u"命令字的第 3 个字符“\\x1b”"_s;
        QTest::newRow("a frame longer than 4096 bytes")
            << QStringList{u"send"_s, u"AA"_s.repeated(4097)}
            << u"quilmar-cli send：命令字有 4097 字节，最多 4096 字节"_s;
        QTest::newRow("explain talks to no port")
            << QStringList{u"explain"_s, u"AA"_s} << u"quilmar-cli explain：没有选项 --port"_s;
        QTest::newRow("batch prints no JSON")
            << QStringList{u"batch"_s, u"--json"_s} << u"quilmar-cli batch：没有选项 --json"_s;
    }

    void badInputSendsNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        VirtualModuleProcess module;
        arguments.replaceInStrings(u"%port"_s, module.device());
        const Run run = cli(on(module, arguments));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!run.err.contains(u'\x1b'));
        QTest::qWait(100);
        QVERIFY(module.received().isEmpty());
    }

    // Frames typed for the commands that need no module are checked as strictly.
    void badHexWithoutAModule_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("checksum") << "checksum";
        QTest::newRow("explain") << "explain";
    }

    void badHexWithoutAModule()
    {
        QFETCH(QString, command);
        const Run run = cli({command, u"ZZ"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"第 1 个字符“Z”不是十六进制数字"_s), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // A file that cannot be read or written is exit 4, with the system's reason.
    void fileFailuresAreExitFour()
    {
        QTemporaryDir dir;
        VirtualModuleProcess module;
        const Run save = cli(on(module, {u"query"_s, u"--save"_s, u"/nonexistent/x.ini"_s}));
        QCOMPARE(save.exitCode, 4);
        QVERIFY2(save.err.contains(u"/nonexistent/x.ini: 无法写入："_s), qPrintable(save.err));

        const Run profile =
            cli(on(module, {u"set"_s, u"--profile"_s, u"/nonexistent/module.ini"_s}));
        QCOMPARE(profile.exitCode, 4);
        QVERIFY2(profile.err.contains(u"/nonexistent/module.ini: 无法读取："_s),
                 qPrintable(profile.err));

        // A save writes a pipe or a device in place; what is neither is left as it is. A report
        // is kept in a file alone.
        const QString socket = dir.filePath(u"socket"_s);
        const int bound = boundSocket(socket);
        QVERIFY(bound >= 0);
        const Run neither = cli(on(module, {u"query"_s, u"--save"_s, socket}));
        ::close(bound);
        QCOMPARE(neither.exitCode, 4);
        QVERIFY2(neither.err.contains(socket + u": 无法写入：不是普通文件，也不是管道或字符设备"_s),
                 qPrintable(neither.err));
        QCOMPARE(kindAt(socket), mode_t(S_IFSOCK));
        const QString fifo = dir.filePath(u"fifo"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        const QString plan = dir.filePath(u"plan.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n");
        const Run device = cli(on(module, {u"batch"_s, u"--plan"_s, plan, u"--report"_s, fifo}));
        QCOMPARE(device.exitCode, 4);
        QVERIFY2(device.err.contains(fifo + u": 无法打开报告：不是普通文件"_s),
                 qPrintable(device.err));
        const Run report =
            cli(on(module, {u"batch"_s, u"--plan"_s, plan, u"--report"_s, dir.path()}));
        QCOMPARE(report.exitCode, 4);
        QVERIFY2(report.err.contains(dir.path() + u": 无法打开报告："_s), qPrintable(report.err));
        QTest::qWait(100);
        // Every save was refused before its query went out.
        QCOMPARE(module.received(), QByteArray());
    }

    void portFailuresAreExitThree()
    {
        const Run missing = cli({u"query"_s, u"--port"_s, u"/dev/quilmar-none"_s});
        QCOMPARE(missing.exitCode, 3);
        QVERIFY(missing.err.contains(u"端口/dev/quilmar-none不存在"_s));

        VirtualModuleProcess module;
        TComPort holder(std::make_shared<FixedPortMapping>(QStringList{module.device()}),
                        platformPort());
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
        QCOMPARE(shown.value(u"problems"_s).toArray().size(), 0);
        // Explained all the same, with what is wrong with it.
        const Run wrong =
            cli({u"explain"_s, u"--json"_s, u"AA5C000000000000000000000000001300FF"_s});
        QCOMPARE(wrong.exitCode, 0);
        QCOMPARE(wrong.json().value(u"problems"_s).toArray(),
                 (QJsonArray{u"长度字节错误：应为 12，这里是 13"_s,
                             u"校验码错误：应为 19，这里是 FF"_s}));
        const Run shortFrame = cli({u"explain"_s, u"AA 5C 00 00"_s});
        QCOMPARE(shortFrame.exitCode, 0);
        QVERIFY(shortFrame.out.contains(u"问题：长度错误：命令帧是 18 字节，这里有 4 字节"_s));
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

    // A batch that cannot stand behind its modules refuses before a byte goes out, and leaves
    // no report behind.
    void refusedBatchSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("otherPort");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // %1: the plan
        QTest::newRow("a bad cell")
            << QByteArray("1000,0001,1,4,10,0000\nnext,00G1,1,4,10,0000\n") << QString() << 2
            << u"%1:3: net: 输入错误，【网络ID项】包含非法字符"_s;
        QTest::newRow("one module ID twice")
            << QByteArray("1000,0001,1,4,10,0000\n0fff,0001,1,4,10,0000\nnext,0001,1,4,10,0000\n")
            << QString() << 2 << u"%1:4: id: 与第 2 行相同"_s;
        QTest::newRow("a jig that does not open")
            << QByteArray("1000,0001,1,4,10,0000\n") << u"/dev/quilmar-none"_s << 3
            << u"端口/dev/quilmar-none不存在"_s;
    }

    void refusedBatchSendsNothing()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, otherPort);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString plan = dir.filePath(u"plan.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n" + rows);
        VirtualModuleProcess module;
        QStringList arguments = on(
            module, {u"batch"_s, u"--plan"_s, plan, u"--report"_s, dir.filePath(u"report.csv"_s)});
        if (!otherPort.isEmpty())
            arguments << u"--port"_s << otherPort;
        const Run run = cli(arguments);
        QTEST(run.exitCode, "exitCode");
        QVERIFY2(run.err.contains(message.arg(plan)), qPrintable(run.err));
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

        // Rows named by their plan line, a failure with its reason.
        QVERIFY2(run.out.contains(u"  第2行  1000  ok"_s), qPrintable(run.out));
        QVERIFY(run.out.contains(u"  failed  读回的设置与所设置的不同："_s));

        const QList<QStringList> reported = reportRows(report);
        QSet<QString> done;
        for (const QStringList& row : reported) {
            QCOMPARE(row.size(), 9);
            QCOMPARE(row.at(8).toInt(nullptr, 16), 0x1000 + row.at(2).toInt() - 1);
            QCOMPARE(row.at(3), u"1.05"_s);
            QVERIFY(row.at(4).startsWith(u"AA 5C 00 00 00 00"_s)); // a fresh module before
            if (row.at(2 + 4) == u"ok") {
                QVERIFY(row.at(1) != faulty.device());
                QVERIFY2(!done.contains(row.at(2)), "a row done twice");
                done.insert(row.at(2));
            } else {
                QCOMPARE(row.at(1), faulty.device());
                QVERIFY(row.at(7).startsWith(u"读回的设置与所设置的不同："_s));
            }
        }
        QCOMPARE(done.size(), 6);
        QCOMPARE(contentOf(report).split('\n').first().trimmed(),
                 QByteArray("time,port,row,version,before,after,result,detail,id"));

        const Run again = cli(
            {u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, first.device()});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.contains(u"都已完成"_s));
    }

    // In English the tool speaks English, and the report it writes keeps its Chinese words, as
    // every report does, so that it reads the same on every machine and resumes in any language.
    void inEnglishTheReportKeepsItsChinese()
    {
        const BatchFiles files(2);
        VirtualModuleProcess good({u"--swap-after-set"_s, u"100"_s});
        VirtualModuleProcess faulty({u"--ignore-set"_s, u"--swap-after-set"_s, u"100"_s});
        const Run run = cli({u"batch"_s, u"--plan"_s, files.plan, u"--report"_s, files.report,
                             u"--port"_s, faulty.device(), u"--port"_s, good.device()},
                            u"en_US.UTF-8"_s);
        QVERIFY2(run.out.contains(u"Modules passed: 2, failed: "_s), qPrintable(run.out));
        QVERIFY(!run.out.contains(u"完成"_s));
        QCOMPARE(contentOf(files.report).split('\n').first().trimmed(),
                 QByteArray("time,port,row,version,before,after,result,detail,id"));
        int failed = 0;
        for (const QStringList& row : reportRows(files.report)) {
            if (row.at(6) != u"failed")
                continue;
            ++failed;
            QVERIFY2(row.at(7).startsWith(u"读回的设置与所设置的不同："_s), qPrintable(row.at(7)));
        }
        QVERIFY(failed > 0); // both jigs took a row at the start
        const Run check =
            cli({u"batch"_s, u"--check"_s, u"--plan"_s, files.plan, u"--report"_s, files.report});
        QVERIFY2(check.out.contains(u"还要做 0 行"_s), qPrintable(check.out + check.err));
    }

    // Stopped by Ctrl+C, a logout or a closed terminal in the middle of a set, a batch finishes
    // the module in hand and records it; started again with the same report it does the rows
    // left.
    void stopSignalsFinishTheModuleInHand_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void stopSignalsFinishTheModuleInHand()
    {
        QFETCH(int, signal);
        const BatchFiles files(3);
        const QString& report = files.report;
        {
            VirtualModuleProcess slow({u"--delay"_s, u"300"_s}); // never taken out of its jig
            QProcess batch;
            files.start(batch, slow);
            QTRY_VERIFY_WITH_TIMEOUT(slow.received().contains("\xAA\x5A\x10\x00"), 10000);
            ::kill(static_cast<pid_t>(batch.processId()), signal);
            QVERIFY(batch.waitForFinished(10000));
            QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
            QCOMPARE(batch.exitCode(), 128 + signal);
        }
        QCOMPARE(reportRows(report).size(), 1);
        QCOMPARE(reportRows(report).first().at(6), u"ok"_s);
        VirtualModuleProcess swapping({u"--swap-after-set"_s, u"100"_s});
        QCOMPARE(cli(files.arguments(swapping)).exitCode, 0);
        QStringList rows;
        for (const QStringList& row : reportRows(report))
            rows.append(row.at(2) + u' ' + row.at(6));
        QCOMPARE(rows, (QStringList{u"1 ok"_s, u"2 ok"_s, u"3 ok"_s}));
    }

    // Ctrl+C stops any other command at once.
    void ctrlCStopsDiscoveryAtOnce()
    {
        VirtualModuleProcess silent({u"--silent"_s});
        QProcess discover;
        discover.start(QStringLiteral(QUILMAR_CLI), {u"discover"_s, u"--port"_s, silent.device()});
        QTRY_VERIFY_WITH_TIMEOUT(!silent.received().isEmpty(), 10000);
        ::kill(static_cast<pid_t>(discover.processId()), SIGINT);
        QVERIFY(discover.waitForFinished(10000));
        QCOMPARE(discover.exitCode(), 130);
        // Of its fourteen tries it made the one it was in, and perhaps the next.
        QVERIFY2(silent.received().size() <= 2 * 18, silent.received().toHex(' ').constData());
    }

    // `batch … | head -2`: a reader that goes away stops the printing, never the work.
    void aClosedOutputStopsPrintingNotTheWork()
    {
        const BatchFiles files(3);
        VirtualModuleProcess swapping({u"--swap-after-set"_s, u"100"_s});
        QProcess batch;
        files.start(batch, swapping);
        QVERIFY(batch.waitForStarted());
        batch.closeReadChannel(QProcess::StandardOutput);
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(batch.exitCode(), 0);
        QCOMPARE(reportRows(files.report).size(), 3);
    }

    // One batch at a time on a report: a second is refused at once and sends nothing.
    void aReportServesOneBatchAtATime()
    {
        const BatchFiles files(2);
        const QString& report = files.report;
        VirtualModuleProcess staying;
        QProcess first;
        files.start(first, staying);
        QTRY_COMPARE_WITH_TIMEOUT(reportRows(report).size(), 1, 10000);

        VirtualModuleProcess other;
        const Run second = cli(files.arguments(other));
        QCOMPARE(second.exitCode, 2);
        QVERIFY2(second.err.contains(report + u": 另一个批量任务正在使用此报告"_s),
                 qPrintable(second.err));
        QTest::qWait(100);
        QVERIFY(other.received().isEmpty());

        ::kill(static_cast<pid_t>(first.processId()), SIGINT);
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 130);
        QCOMPARE(reportRows(report).size(), 1);
    }

    // A report removed under a running batch takes no more records: the batch stops at once.
    void aReportRemovedStopsTheBatch()
    {
        const BatchFiles files(3);
        VirtualModuleProcess staying;
        QProcess batch;
        files.start(batch, staying);
        QTRY_COMPARE_WITH_TIMEOUT(reportRows(files.report).size(), 1, 10000);
        QVERIFY(QFile::remove(files.report));
        QVERIFY(batch.waitForFinished(10000));
        QCOMPARE(batch.exitCode(), 4);
        const QString err = QString::fromUtf8(batch.readAllStandardError());
        QVERIFY2(err.contains(files.report + u": 无法写入报告：报告已被删除或换成了别的文件"_s),
                 qPrintable(err));
    }

    // A report belongs to its plan: a row done under another id is not skipped as done.
    void aResumedReportMustMatchItsPlan()
    {
        const BatchFiles files(1);
        {
            VirtualModuleProcess module;
            QCOMPARE(cli(files.arguments(module)).exitCode, 0);
        }
        writeFile(files.plan, "id,net,power,baud,channel,user\n2000,0001,1,4,10,0000\n");
        VirtualModuleProcess module;
        const Run run = cli(files.arguments(module));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(files.report +
                                  u":3: 报告中已完成的第 1 行设置的模块ID是 1000，计划 "_s +
                                  files.plan + u":2 是 2000"_s),
                 qPrintable(run.err));
        QTest::qWait(100);
        QVERIFY(module.received().isEmpty());
    }

    // A report the disk no longer takes stops the batch: an intent that cannot be written sends
    // no set frame; a module set whose result cannot be written is named; no other module is set.
    void aLineThatCannotBeWrittenStopsTheBatch_data()
    {
        QTest::addColumn<int>("room"); // bytes left in the report's last page
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("message"); // %1 the jig's device, %2 the report
        QTest::newRow("no room for the intent: nothing is set")
            << 8 << 0 << u"%2: 无法写入报告：No space left on device"_s;
        QTest::newRow("room for the intent, none for the result")
            << 250 << 1
            << u"模块 1000（计划第2行，端口%1）已设置并核对，但没有记入报告：%2: 无法写入报告："_s;
    }

    void aLineThatCannotBeWrittenStopsTheBatch()
    {
        QFETCH(int, room);
        QFETCH(int, sets);
        QFETCH(QString, message);
        QTemporaryDir dir;
        FullDisk disk(dir.path());
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        QTemporaryDir planDir;
        const QString plan = planDir.filePath(u"plan.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                        "next,0001,1,4,10,0000\n");
        // The report ends `room` bytes short of a 4 KiB page of the tmpfs: a line that needs more
        // needs a page the full disk does not have.
        const QString report = dir.filePath(u"report.csv"_s);
        QByteArray content = "time,port,row,version,before,after,result,detail,id\r\n"
                             "2024-05-01T08:09:10+08:00,/dev/ttyUSB0,9,,,,failed,";
        content += QByteArray(4096 - room - content.size() - 2, 'x') + "\r\n";
        writeFile(report, content);
        QVERIFY(disk.fill());

        VirtualModuleProcess swapping({u"--swap-after-set"_s, u"100"_s});
        const Run run = cli(on(swapping, {u"batch"_s, u"--plan"_s, plan, u"--report"_s, report}));
        QCOMPARE(run.exitCode, 4);
        message.replace(u"%1"_s, swapping.device()).replace(u"%2"_s, report);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QTest::qWait(300); // the fresh module that came next is never set
        QCOMPARE(swapping.received().count("\xAA\x5A"), sets);
        QVERIFY(contentOf(report).startsWith(content));
        QCOMPARE(reportRows(report).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_cli_commands.moc"
