// The three programs keep one convention on their command lines: -h/--help and -v/--version
// answered without a display; an unknown option or an extra argument refused on one line that
// says how to get help, exit code 2, before anything else happens.
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// The slots pair up by name: Qt Test runs each _data slot to fill a table, then the slot of the
// bare name once for each row. The rows start the real programs as child processes, so the tests
// see only exit codes and printed text.
class TestCommandLines : public QObject {
    Q_OBJECT

private slots:
    void convention_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // With exit code 0 this is only a prefix of stdout. With any other code verifyRun compares
        // it with the whole line on stderr, so a refusal row must spell out its full text.
        QTest::addColumn<QString>("said"); // the start of what it prints, on stdout or stderr

        // QStringLiteral takes only a literal, so the three macros must expand to quoted paths
        // when this is compiled.
        const struct {
            const char* name;
            QString path;
        } programs[] = {{"quilmar", QStringLiteral(QUILMAR)},
                        {"quilmar-cli", QStringLiteral(QUILMAR_CLI)},
                        {"quilmar-vmodule", QStringLiteral(QUILMAR_VMODULE)}};
        for (const auto& program : programs) {
            const QString name = QLatin1StringView(program.name);
            const QString hint = u"（"_s + name + u" --help 列出用法）"_s;
            for (const QString& help : {u"-h"_s, u"--help"_s})
                QTest::addRow("%s %s", program.name, qPrintable(help))
                    << program.path << QStringList{help} << 0 << u"用法："_s + name;
            // The prefix fixes the major version at 0 and leaves the rest open: quilmar 0.9 would
            // pass, quilmar 1.0 would fail these rows.
            for (const QString& version : {u"-v"_s, u"--version"_s})
                QTest::addRow("%s %s", program.name, qPrintable(version))
                    << program.path << QStringList{version} << 0 << name + u" 0."_s;
            QTest::addRow("%s --bogus", program.name) << program.path << QStringList{u"--bogus"_s}
                                                      << 2 << name + u"：没有选项 --bogus"_s + hint;
        }
        QTest::newRow("quilmar: an extra argument")
            << QStringLiteral(QUILMAR) << QStringList{u"extra"_s} << 2
            << u"quilmar：多余的参数 extra（quilmar --help 列出用法）"_s;
        QTest::newRow("quilmar: a module type it does not know")
            << QStringLiteral(QUILMAR) << QStringList{u"--type"_s, u"ARV_C"_s} << 2
            << u"quilmar：--type ARV_C：应为 NV_80A、ARV_A 或 ARV_B（quilmar --help 列出用法）"_s;
        // Exit code 2 here against 1 in the next row shows the order of the checks: the clash of
        // options is refused before the program looks for a display.
        QTest::newRow("quilmar: the link test window takes its settings in the window")
            << QStringLiteral(QUILMAR) << QStringList{u"--link-test"_s, u"--port"_s, u"COM1"_s} << 2
            << u"quilmar：--port 不能与 --link-test 同用（quilmar --help 列出用法）"_s;
        QTest::newRow("quilmar: the link test window, without a display")
            << QStringLiteral(QUILMAR) << QStringList{u"--link-test"_s} << 1
            << u"quilmar：无法打开图形显示（没有设置 DISPLAY 或 WAYLAND_DISPLAY）"_s;
        QTest::newRow("quilmar: no display to open the window on")
            << QStringLiteral(QUILMAR) << QStringList{u"--type"_s, u"NV_80A"_s} << 1
            << u"quilmar：无法打开图形显示（没有设置 DISPLAY 或 WAYLAND_DISPLAY）"_s;
        // -platform and its value belong to Qt and must not be taken for an unknown option or an
        // extra argument; -v after them still has to be answered.
        QTest::newRow("quilmar: the toolkit's own options pass")
            << QStringLiteral(QUILMAR) << QStringList{u"-platform"_s, u"offscreen"_s, u"-v"_s} << 0
            << u"quilmar 0."_s;
        QTest::newRow("quilmar-vmodule: an extra argument")
            << QStringLiteral(QUILMAR_VMODULE) << QStringList{u"extra"_s} << 2
            << u"quilmar-vmodule：多余的参数 extra（quilmar-vmodule --help 列出用法）"_s;
        // The first word is a valid command here, so the second is the extra one, and both the
        // prefix and the hint name the command as well as the program.
        QTest::newRow("quilmar-cli: an extra argument")
            << QStringLiteral(QUILMAR_CLI) << QStringList{u"version"_s, u"extra"_s} << 2
            << u"quilmar-cli version：多余的参数 extra（quilmar-cli version --help 列出用法）"_s;
        QTest::newRow("quilmar-cli: no such command")
            << QStringLiteral(QUILMAR_CLI) << QStringList{u"bogus"_s} << 2
            << u"quilmar-cli：没有这个命令 bogus（quilmar-cli --help 列出用法）"_s;
    }

    // A failed check returns from verifyRun alone, so a statement added after this call would
    // still run.
    void convention() { verifyRun(); }

    void givenTwice_data()
    {
        // verifyRun fetches these four columns by name, so a renamed or missing one shows up only
        // when the test runs, not when it is compiled.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");

        const QString quilmar = QStringLiteral(QUILMAR);
        const QString cli = QStringLiteral(QUILMAR_CLI);
        const QString vmodule = QStringLiteral(QUILMAR_VMODULE);
        // For quilmar-cli set and --channel this gives quilmar-cli set：--channel 只能给一次（quilmar-cli
        // set --help 列出用法）. The stated return type makes the sum a QString before its temporaries
        // are gone, which matters if Qt's string builder is switched on.
        const auto twice = [](const QString& invocation, const QString& option) -> QString {
            return invocation + u"："_s + option + u" 只能给一次（"_s + invocation +
                   u" --help 列出用法）"_s;
        };
        QTest::newRow("quilmar: --type")
            << quilmar << QStringList{u"--type"_s, u"NV_80A"_s, u"--type"_s, u"ARV_A"_s} << 2
            << twice(u"quilmar"_s, u"--type"_s);
        // The option comes once with its value as a separate word and once with an equals sign.
        // Both spellings count, and equal values do not excuse the repeat.
        QTest::newRow("quilmar: the same --report twice")
            << quilmar
            << QStringList{u"--production"_s, u"--report"_s, u"r.csv"_s, u"--report=r.csv"_s} << 2
            << twice(u"quilmar"_s, u"--report"_s);
        // Exit code 1 is the proof that the repeated --port was accepted: a refusal would have
        // ended with 2 before the display was looked for.
        QTest::newRow("quilmar: a --port for each jig, then no display for them")
            << quilmar
            << QStringList{u"--production"_s, u"--port"_s, u"COM1"_s, u"--port"_s, u"COM2"_s} << 1
            << u"quilmar：无法打开图形显示（没有设置 DISPLAY 或 WAYLAND_DISPLAY）"_s;
        QTest::newRow("quilmar: a flag twice")
            << quilmar << QStringList{u"-v"_s, u"--version"_s} << 0 << u"quilmar 0."_s;

        QTest::newRow("quilmar-cli linktest: --count")
            << cli << QStringList{u"linktest"_s, u"--count"_s, u"5"_s, u"--count"_s, u"6"_s} << 2
            << twice(u"quilmar-cli linktest"_s, u"--count"_s);
        QTest::newRow("quilmar-cli linktest: the same --peer twice")
            << cli << QStringList{u"linktest"_s, u"--port"_s, u"COM1"_s, u"--peer"_s,
                                  u"COM2"_s,     u"--peer"_s, u"COM2"_s}
            << 2 << twice(u"quilmar-cli linktest"_s, u"--peer"_s);
        QTest::newRow("quilmar-cli query: a second --port")
            << cli << QStringList{u"query"_s, u"--port"_s, u"COM1"_s, u"--port"_s, u"COM2"_s} << 2
            << twice(u"quilmar-cli query"_s, u"--port"_s);
        QTest::newRow("quilmar-cli set: --channel")
            << cli << QStringList{u"set"_s, u"--channel"_s, u"1"_s, u"--channel"_s, u"2"_s} << 2
            << twice(u"quilmar-cli set"_s, u"--channel"_s);
        QTest::newRow("quilmar-cli records list: --since")
            << cli << QStringList{u"records"_s,    u"list"_s,    u"--since"_s,
                                  u"2026-01-01"_s, u"--since"_s, u"2026-02-01"_s}
            << 2 << twice(u"quilmar-cli records list"_s, u"--since"_s);
        // --port is repeated earlier on the line than --plan, yet the one line expected names
        // --plan.
        QTest::newRow("quilmar-cli batch: --port repeats, --plan does not")
            << cli << QStringList{u"batch"_s, u"--plan"_s, u"p.csv"_s, u"--report"_s,
                                  u"r.csv"_s, u"--port"_s, u"COM1"_s,  u"--port"_s,
                                  u"COM2"_s,  u"--plan"_s, u"q.csv"_s}
            << 2 << twice(u"quilmar-cli batch"_s, u"--plan"_s);
        // Repeating --port is allowed here; giving the same device again is not. The expected line
        // starts with the option itself, with no program name and no hint, so twice cannot build
        // it.
        QTest::newRow("quilmar-cli discover: --port repeats, one device twice does not")
            << cli
            << QStringList{u"discover"_s, u"--port"_s, u"/dev/null"_s, u"--port"_s, u"/dev/null"_s}
            << 2 << u"--port /dev/null 给出了不止一次"_s;
        QTest::newRow("quilmar-cli explain: a flag twice")
            << cli << QStringList{u"explain"_s, u"--json"_s, u"--json"_s, u"AA5C"_s} << 0 << u"{"_s;

        QTest::newRow("quilmar-vmodule: --seed")
            << vmodule << QStringList{u"--seed"_s, u"1"_s, u"--seed"_s, u"2"_s} << 2
            << twice(u"quilmar-vmodule"_s, u"--seed"_s);
        QTest::newRow("quilmar-vmodule: --air, the same name")
            << vmodule << QStringList{u"--air=a"_s, u"--air=a"_s} << 2
            << twice(u"quilmar-vmodule"_s, u"--air"_s);
        // This row really starts a virtual module, which ends because verifyRun closes its input.
        // The prefix checks that a path under /dev/ is printed first.
        QTest::newRow("quilmar-vmodule: a flag twice")
            << vmodule << QStringList{u"--transparent"_s, u"--transparent"_s} << 0 << u"/dev/"_s;
    }

    // An option that takes one value is refused when it is given twice, before anything is done
    // with either value; options meant to repeat repeat, and a flag twice is the flag.
    void givenTwice() { verifyRun(); }

    // Output that cannot be written is said once, exit code 4, by each of the three.
    void fullStandardOutput_data()
    {
        // There is no exitCode or said column: code 4 and the message are the same for each row
        // and stand in the test itself. verifyRun could not run these rows, since it fetches both.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("quilmar") << QStringLiteral(QUILMAR) << QStringList{u"--help"_s};
        QTest::newRow("quilmar-cli") << QStringLiteral(QUILMAR_CLI) << QStringList{u"--help"_s};
        QTest::newRow("quilmar-cli command")
            << QStringLiteral(QUILMAR_CLI) << QStringList{u"explain"_s, u"AA 5C"_s};
        QTest::newRow("quilmar-vmodule")
            << QStringLiteral(QUILMAR_VMODULE) << QStringList{u"--version"_s};
    }

    void fullStandardOutput()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // /dev/full opens like a normal file but fails each write as if the disk were full. Where
        // the system has no such device the row is skipped, not failed.
        if (!QFile::exists(u"/dev/full"_s))
            QSKIP("no /dev/full here");
        QProcess process;
        process.setStandardOutputFile(u"/dev/full"_s);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(10000));
        // After a crash the exit code means nothing, so the way the process ended is checked
        // first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 4);
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        // This also guards lines.first() below, which must not be called on an empty list:
        // QCOMPARE returns from the test when it fails. Empty parts are skipped so that the final
        // newline does not count as a second line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(u"：无法写入标准输出："_s), qPrintable(lines.first()));
    }

private:
    // Runs the row's program, without a display, its input closed: the exit code, and the start
    // of what it printed when it succeeded, or the one line it was refused with.
    static void verifyRun()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s); // none of this may need one
        // A platform named here, such as offscreen, would let quilmar open its window without a
        // display, and the rows that expect exit code 1 would fail.
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.closeWriteChannel(); // a virtual module that starts ends at once
        // False after ten seconds or when the program could not be started, so a wrong path or a
        // window left open fails here.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (exitCode == 0) {
            QVERIFY2(out.startsWith(said), qPrintable(out));
            return;
        }
        // A run that fails may print only to stderr; anything on stdout, even a help text, fails
        // the row.
        QVERIFY(out.isEmpty());
        const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1); // one line, however it was refused
        QCOMPARE(lines.first(), said);
    }
};

// Creates a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_command_lines.moc"
