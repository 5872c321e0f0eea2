// quilmar-cli's files as the program meets them: the link test's CSV into a file, a pipe, a device,
// standard output or a descriptor the shell handed over; two outputs naming one file, an output
// naming the command's port or plan; inputs that are devices or too large; a pipe that nobody
// opens, waited for until a stop signal ends the wait.
#include "FileContents.h"
#include "ProgramRun.h"
#include "SpecialFiles.h"
#include "VirtualModuleProcess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCsvHeader = "number,direction,sent_ms,received_ms,result\r\n";

ProgramRun cli(const QStringList& arguments, const QString& folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(QUILMAR_CLI), arguments);
    return finishedRun(process);
}

// Two modules that share an air of their own, in a runtime folder of the test's own.
class Air {
public:
    Air()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        const QStringList arguments{u"--transparent"_s, u"--air"_s, u"files"_s};
        m_a = std::make_unique<VirtualModuleProcess>(arguments, environment);
        m_b = std::make_unique<VirtualModuleProcess>(arguments, environment);
    }

    // A link test of three packets from one to the other.
    QStringList linkTest(const QStringList& more) const
    {
        return QStringList{u"linktest"_s, u"--port"_s,  m_a->device(), u"--peer"_s,
                           m_b->device(), u"--count"_s, u"3"_s,        u"--json"_s} +
               more;
    }

    QByteArray received() const { return m_a->received() + m_b->received(); }

private:
    QTemporaryDir m_runtime;
    std::unique_ptr<VirtualModuleProcess> m_a;
    std::unique_ptr<VirtualModuleProcess> m_b;
};

// Whether the program has its stop signal handlers in place: a signal before that would end it as
// the system does, with no word.
bool catches(qint64 pid, int signal)
{
    const QList<QByteArray> lines = contentOf(u"/proc/%1/status"_s.arg(pid)).split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

enum class Target { File, PipeWithReader, Device, Dash, StandardOutputPath, Descriptor };

} // namespace

class TestCliFiles : public QObject {
    Q_OBJECT

private slots:
    // Whatever the CSV goes to, it is all there, and what stood at the path still stands.
    void linkTestCsv_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<mode_t>("kind"); // what stands at the path afterwards; 0: not asked
        QTest::newRow("a file") << Target::File << mode_t(S_IFREG);
        QTest::newRow("a pipe with a reader") << Target::PipeWithReader << mode_t(S_IFIFO);
        QTest::newRow("a device") << Target::Device << mode_t(S_IFCHR);
        QTest::newRow("- for standard output") << Target::Dash << mode_t(0);
        QTest::newRow("/dev/stdout") << Target::StandardOutputPath << mode_t(S_IFLNK);
        QTest::newRow("a descriptor the shell handed over") << Target::Descriptor << mode_t(0);
    }

    void linkTestCsv()
    {
        QFETCH(Target, target);
        QFETCH(mode_t, kind);
        QTemporaryDir dir;
        const Air air;
        QString path = dir.filePath(u"link.csv"_s);
        std::unique_ptr<PipeReader> reader;
        int ends[2] = {-1, -1};
        switch (target) {
        case Target::File:
            break;
        case Target::PipeWithReader:
            QVERIFY(makePipe(path));
            reader = std::make_unique<PipeReader>(path);
            break;
        case Target::Device:
            path = u"/dev/null"_s;
            break;
        case Target::Dash:
            path = u"-"_s;
            break;
        case Target::StandardOutputPath:
            path = u"/dev/stdout"_s;
            break;
        case Target::Descriptor:
            // Left open in the program, as a shell's `--csv >(…)` leaves it.
            QVERIFY(::pipe(ends) == 0);
            path = u"/dev/fd/%1"_s.arg(ends[1]);
            break;
        }

        QProcess process;
        QStringList arguments = air.linkTest({u"--csv"_s, path});
        // The CSV takes standard output whole; the summary goes to standard error.
        if (target == Target::Dash)
            arguments.removeAll(u"--json"_s);
        process.start(QStringLiteral(QUILMAR_CLI), arguments);
        if (ends[1] >= 0)
            ::close(ends[1]);
        const ProgramRun run = finishedRun(process);
        QCOMPARE(run.exitCode, 0);

        std::optional<QByteArray> csv = QByteArray(); // none: gone where nobody sees it
        switch (target) {
        case Target::File:
            csv = contentOf(path);
            break;
        case Target::PipeWithReader:
            csv = reader->bytes();
            break;
        case Target::Device:
            csv.reset();
            break;
        case Target::Dash:
            csv = run.out.toUtf8();
            QVERIFY2(run.err.contains(u"发送 3，收到 3"_s), qPrintable(run.err));
            break;
        case Target::StandardOutputPath:
            csv = run.out.toUtf8().mid(run.out.toUtf8().indexOf(kCsvHeader));
            break;
        case Target::Descriptor:
            char buffer[4096];
            for (ssize_t count = 0; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
                csv->append(buffer, count);
            ::close(ends[0]);
            break;
        }
        if (csv) {
            QVERIFY2(csv->startsWith(kCsvHeader), csv->constData());
            QCOMPARE(csv->count("\r\n"), 4);
        }
        if (kind != 0)
            QCOMPARE(kindAt(path), kind);
    }

    // Refused before a packet goes out, and neither file is made.
    void twoOutputsNamingOneFile_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("plot");
        QTest::newRow("one path") << u"x.svg"_s << u"x.svg"_s;
        QTest::newRow("through a folder's ..") << u"sub/../x.svg"_s << u"x.svg"_s;
        QTest::newRow("through a link") << u"link.svg"_s << u"x.svg"_s;
    }

    void twoOutputsNamingOneFile()
    {
        QFETCH(QString, csv);
        QFETCH(QString, plot);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"sub"_s)));
        QVERIFY(QFile::link(u"x.svg"_s, dir.filePath(u"link.svg"_s)));
        const Air air;
        const ProgramRun run =
            cli(air.linkTest({u"--csv"_s, dir.filePath(csv), u"--plot"_s, dir.filePath(plot)}));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"--csv %1 与 --plot %2 是同一个文件"_s.arg(dir.filePath(csv),
                                                                              dir.filePath(plot))),
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"x.svg"_s)));
        QCOMPARE(air.received(), QByteArray());
    }

    // Said at once, before a port is opened: a device's bytes never end, a file too large is no
    // operator's. Either is a file that could not be read, as a missing one is.
    void inputsThatAreNoFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList set{u"set"_s, u"--port"_s, u"/dev/null"_s, u"--profile"_s};
        const QStringList check{u"batch"_s, u"--check"_s, u"--plan"_s};
        QTest::newRow("a profile that is not there")
            << set + QStringList{u"none.ini"_s} << u"none.ini: 无法读取："_s; // the system's words
        QTest::newRow("a profile that is a device")
            << set + QStringList{u"/dev/zero"_s} << u"/dev/zero: 无法读取：是设备，不是文件"_s;
        QTest::newRow("a profile too large")
            << set + QStringList{u"big.ini"_s} << u"big.ini: 无法读取：大于 1 MB"_s;
        QTest::newRow("a plan that is a device")
            << check + QStringList{u"/dev/zero"_s, u"--report"_s, u"r.csv"_s}
            << u"/dev/zero: 无法读取：是设备，不是文件"_s;
        QTest::newRow("a report too large")
            << check + QStringList{u"plan.csv"_s, u"--report"_s, u"big.csv"_s}
            << u"big.csv: 无法读取：大于 64 MB"_s;
    }

    void inputsThatAreNoFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath(u"plan.csv"_s),
                  "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n");
        // Sparse: as large as they say, and made at once.
        writeFile(dir.filePath(u"big.ini"_s), "[Module]\r\n");
        QVERIFY(QFile(dir.filePath(u"big.ini"_s)).resize(1024 * 1024 + 1));
        writeFile(dir.filePath(u"big.csv"_s), "time,port,row\r\n");
        QVERIFY(QFile(dir.filePath(u"big.csv"_s)).resize(64 * 1024 * 1024 + 1));
        const ProgramRun run = cli(arguments, dir.path());
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(run.err.startsWith(message) && run.err.count(u'\n') == 1, qPrintable(run.err));
    }

    // An output that names what the same command reads or talks to is refused before anything
    // is sent or written: the port (a profile written into it would go to the module), the plan
    // a report would be appended to, standard output that --json writes too. PORT stands for the
    // module's device.
    void outputsOverTheCommandsOwnFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList query{u"query"_s, u"--port"_s, u"PORT"_s, u"--save"_s};
        const QStringList batch{u"batch"_s, u"--plan"_s,    u"plan.csv"_s, u"--port"_s,
                                u"PORT"_s,  u"--records"_s, u"none"_s,     u"--report"_s};
        QTest::newRow("a profile saved into the port")
            << query + QStringList{u"PORT"_s} << u"--save PORT 与 --port PORT 是同一个文件"_s;
        QTest::newRow("a profile saved through a link to the port")
            << query + QStringList{u"port-link"_s}
            << u"--save port-link 与 --port PORT 是同一个文件"_s;
        QTest::newRow("a profile on standard output beside --json")
            << query + QStringList{u"-"_s, u"--json"_s}
            << u"quilmar-cli query：--save - 与 --json 不能同用：二者都写标准输出"_s;
        QTest::newRow("a report that is the plan")
            << batch + QStringList{u"plan.csv"_s}
            << u"报告 plan.csv 与 计划表 plan.csv 是同一个文件"_s;
        QTest::newRow("a report that is a jig's port")
            << batch + QStringList{u"port-link"_s} << u"报告 port-link 与 端口 PORT 是同一个文件"_s;
        QTest::newRow("a report that is the plan, checked")
            << QStringList{u"batch"_s,    u"--check"_s,  u"--plan"_s,
                           u"plan.csv"_s, u"--report"_s, u"./plan.csv"_s}
            << u"报告 ./plan.csv 与 计划表 plan.csv 是同一个文件"_s;
    }

    void outputsOverTheCommandsOwnFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QByteArray plan = "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n";
        writeFile(dir.filePath(u"plan.csv"_s), plan);
        VirtualModuleProcess module;
        QVERIFY(QFile::link(module.device(), dir.filePath(u"port-link"_s)));
        arguments.replaceInStrings(u"PORT"_s, module.device());
        const ProgramRun run = cli(arguments, dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message.replace(u"PORT"_s, module.device()) + u'\n');
        QCOMPARE(run.out, QString());
        QCOMPARE(contentOf(dir.filePath(u"plan.csv"_s)), plan);
        QCOMPARE(kindAt(module.device()), mode_t(S_IFCHR));
        QCOMPARE(module.received(), QByteArray());
    }

    // A pipe nobody writes into, or nobody reads from, holds the program until a stop signal
    // comes: then it ends as that signal asks, in its own words.
    void aStopSignalEndsTheWaitOnAPipe_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("signal");
        for (const auto& [name, signal] :
             {std::pair{"SIGINT", SIGINT}, std::pair{"SIGTERM", SIGTERM},
              std::pair{"SIGHUP", SIGHUP}}) {
            QTest::addRow("a profile with no writer, %s", name) << u"--profile"_s << signal;
            QTest::addRow("an export with no reader, %s", name) << u"--csv"_s << signal;
        }
    }

    void aStopSignalEndsTheWaitOnAPipe()
    {
        QFETCH(QString, option);
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(u"pipe"_s);
        QVERIFY(makePipe(fifo));
        const QStringList arguments =
            option == u"--profile"
                ? QStringList{u"set"_s, u"--profile"_s, fifo, u"--port"_s, u"/dev/null"_s}
                : QStringList{u"records"_s,   u"export"_s,
                              u"--csv"_s,     fifo,
                              u"--records"_s, u"sqlite:"_s + dir.filePath(u"records.sqlite"_s)};
        QProcess process;
        process.start(QStringLiteral(QUILMAR_CLI), arguments);
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catches(process.processId(), signal), 10000);
        ::kill(pid_t(process.processId()), signal);
        const ProgramRun run = finishedRun(process);
        QCOMPARE(run.exitCode, 128 + signal);
        QCOMPARE(run.err, u"已中断.\n"_s);
        QCOMPARE(kindAt(fifo), mode_t(S_IFIFO));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"records.sqlite"_s)));
    }
};

QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
