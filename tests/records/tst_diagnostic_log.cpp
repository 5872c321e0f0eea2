/*
 * Checks the diagnostic log from the format of one line to the file on disk. WriteLog collects
 * time-stamped lines while the log is enabled, and SaveLogFile writes them as GBK text to a file
 * named after the time it is given. Tests that look for a file pass a fixed time, so its name is
 * known beforehand, and they work in temporary directories that are removed afterwards.
 */
#include "app/AppError.h"
#include "records/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDiagnosticLog : public QObject {
    Q_OBJECT

private slots:
    void lineAndFileNames()
    {
        QCOMPARE(diagnosticLogLine(QTime(9, 5, 7), u"★读取版本AA 5D"),
                 QStringLiteral("09:05:07 ★读取版本AA 5D"));
        QCOMPARE(diagnosticLogLine(QTime(10, 15, 30), u"    收到AA ,形成接收命令行:AA "),
                 QStringLiteral("10:15:30     收到AA ,形成接收命令行:AA "));
        // Empty text still leaves the blank after the time.
        QCOMPARE(diagnosticLogLine(QTime(23, 59, 59), u""), QStringLiteral("23:59:59 "));
        QCOMPARE(diagnosticLogFileName(QDateTime(QDate(2024, 1, 31), QTime(17, 45, 2))),
                 QStringLiteral("Log20240131-174502.log"));
        QCOMPARE(diagnosticLogFileName(QDateTime(QDate(2026, 12, 5), QTime(3, 4, 5))),
                 QStringLiteral("Log20261205-030405.log"));
    }

    void offRecordsAndWritesNothing()
    {
        QTemporaryDir dir;
        DiagnosticLog log;
        log.WriteLog(u"★系统关闭.");
        QVERIFY(log.lines().isEmpty());
        // A new log is off until setEnabled(true), and saving one that is off must not even create
        // an empty file.
        log.SaveLogFile(dir.path(), QDateTime::currentDateTime());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void onWritesGbkLinesEndingInCrLf()
    {
        QTemporaryDir dir;
        DiagnosticLog log;
        log.setEnabled(true);
        log.WriteLog(u"★-----------------系统启动.");
        log.WriteLog(u"★系统关闭.");
        const QDateTime when(QDate(2024, 1, 31), QTime(17, 45, 2));
        log.SaveLogFile(dir.path(), when);

        QFile file(dir.filePath(QStringLiteral("Log20240131-174502.log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so each \r is still there. Two lines ending in
        // \r\n split into three parts, the last one empty.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(2).isEmpty());
        // "★" is A1 EF in GBK; "系统关闭." follows it.
        QVERIFY(
            lines.at(0).endsWith("\xa1\xef-----------------\xcf\xb5\xcd\xb3\xc6\xf4\xb6\xaf.\r"));
        QVERIFY(lines.at(1).endsWith(" \xa1\xef\xcf\xb5\xcd\xb3\xb9\xd8\xb1\xd5.\r"));
        // 8 bytes of time, a blank, 2 for the star, 8 for four Chinese characters, the full stop
        // and the \r: 21 bytes.
        QCOMPARE(lines.at(1).size(), qsizetype(8 + 1 + 2 + 8 + 1 + 1));
    }

    void sameSecondOverwrites()
    {
        QTemporaryDir dir;
        const QDateTime when(QDate(2024, 1, 31), QTime(17, 45, 2));
        DiagnosticLog first;
        first.setEnabled(true);
        // The first text is longer on purpose: if the file were not cut to length, its tail would
        // remain after the second line.
        first.WriteLog(u"first run, a longer line than the second");
        first.SaveLogFile(dir.path(), when);
        DiagnosticLog second;
        second.setEnabled(true);
        second.WriteLog(u"second");
        second.SaveLogFile(dir.path(), when);
        QFile file(dir.filePath(diagnosticLogFileName(when)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith(" second\r\n"));
    }

    void unwritableDirectoryIsAnError()
    {
        // The log is on and holds a line, because one that is off would not try to write.
        DiagnosticLog log;
        log.setEnabled(true);
        log.WriteLog(u"x");
        QVERIFY_THROWS_EXCEPTION(AppError, log.SaveLogFile(QStringLiteral("/nonexistent/dir"),
                                                           QDateTime::currentDateTime()));
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticLog)
#include "tst_diagnostic_log.moc"
