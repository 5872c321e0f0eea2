// The three programs keep one convention on their command lines: -h/--help and -v/--version
// answered without a display; an unknown option or an extra argument refused on one line that
// says how to get help, exit code 2, before anything else happens.
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCommandLines : public QObject {
    Q_OBJECT

private slots:
    void convention_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // the start of what it prints, on stdout or stderr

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
            for (const QString& version : {u"-v"_s, u"--version"_s})
                QTest::addRow("%s %s", program.name, qPrintable(version))
                    << program.path << QStringList{version} << 0 << name + u" 0."_s;
            QTest::addRow("%s --bogus", program.name) << program.path << QStringList{u"--bogus"_s}
                                                      << 2 << name + u"：没有选项 --bogus"_s + hint;
        }
        QTest::newRow("quilmar: an extra argument")
            << QStringLiteral(QUILMAR) << QStringList{u"extra"_s} << 2
            << u"quilmar：多余的参数 extra（quilmar --help 列出用法）"_s;
        QTest::newRow("quilmar: the toolkit's own options pass")
            << QStringLiteral(QUILMAR) << QStringList{u"-platform"_s, u"offscreen"_s, u"-v"_s} << 0
            << u"quilmar 0."_s;
        QTest::newRow("quilmar-vmodule: an extra argument")
            << QStringLiteral(QUILMAR_VMODULE) << QStringList{u"extra"_s} << 2
            << u"quilmar-vmodule：多余的参数 extra（quilmar-vmodule --help 列出用法）"_s;
        QTest::newRow("quilmar-cli: an extra argument")
            << QStringLiteral(QUILMAR_CLI) << QStringList{u"version"_s, u"extra"_s} << 2
            << u"quilmar-cli version：多余的参数 extra（quilmar-cli version --help 列出用法）"_s;
        QTest::newRow("quilmar-cli: no such command")
            << QStringLiteral(QUILMAR_CLI) << QStringList{u"bogus"_s} << 2
            << u"quilmar-cli：没有这个命令 bogus（quilmar-cli --help 列出用法）"_s;
    }

    void convention()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s); // none of this may need one
        environment.remove(u"QT_QPA_PLATFORM"_s);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (exitCode == 0) {
            QVERIFY2(out.startsWith(said), qPrintable(out));
            return;
        }
        QVERIFY(out.isEmpty());
        const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1); // one line, however it was refused
        QCOMPARE(lines.first(), said);
    }
};

QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_command_lines.moc"
