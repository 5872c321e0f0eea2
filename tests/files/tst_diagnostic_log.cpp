/*
 * Checks the diagnostic log from the single line to the saved files. The tests write numbered
 * lines through WriteLog, read them back through lines(), save them with SaveLogFile and compare
 * the files with what was written, so a lost, doubled or misplaced line shows up. Small memory
 * bounds push older lines out to a temporary file, and small size limits force rotation. Some
 * tests take away the temporary file's folder or its disk space and later give it back, to see
 * that the lines survive in memory meanwhile.
 */
#include "common/AppError.h"
#include "common/GbkText.h"
#include "files/DiagnosticLog.h"
#include "files/TrafficLines.h"
#include "tests/files/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The ways in which the folder for the temporary file can fail: it does not exist, its disk has no
// byte left, or the disk has room for only 4096 bytes.
enum class SpillTrouble { MissingFolder, FullDisk, OnePageFree };

// Fixed, so that a test can work out the name of the saved file, which is made from this time.
const QDateTime kSaveTime(QDate(2024, 1, 31), QTime(17, 45, 2));

// Lines of different lengths, some of them not ASCII, each one telling its place.
QString lineText(int index)
{
    // The index stands in all four forms, so no two lines with the same form are equal. The last
    // form varies the length by up to 96 characters.
    switch (index % 4) {
    case 0:
        return u"    收到AA ,形成接收命令行:AA "_s + QString::number(index);
    case 1:
        return u"接收到数据量达到：("_s + QString::number(index) + u")个"_s;
    case 2:
        return QString::number(index);
    default:
        return QString(index % 97, u'x') + QString::number(index);
    }
}

// Writes lines `from` up to `to` and returns their texts; `longest` grows to the longest encoded
// line with its time and CR LF.
QStringList writeLines(DiagnosticLog& log, int from, int to, qsizetype& longest)
{
    // Numbering goes on across calls: a test that writes 0 to 400 and then 400 to 800 can join the
    // two results into one expected list.
    QStringList texts;
    for (int i = from; i < to; ++i) {
        texts.append(lineText(i));
        log.WriteLog(texts.last());
        // Nine bytes for "hh:mm:ss " and two for CR LF. The text is measured in GBK, where a
        // Chinese character takes two bytes, because the tests compare this with the log's count
        // of bytes.
        longest = qMax(longest, 9 + toGbk(texts.last()).size() + 2);
    }
    return texts;
}

// The texts without the time of day in front.
QStringList textsOf(const QStringList& lines)
{
    // The time is that of the real clock and cannot be predicted, so the tests compare only what
    // follows its nine characters.
    QStringList texts;
    for (const QString& line : lines)
        texts.append(line.mid(9));
    return texts;
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of stopping the helper.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines of 20 bytes each in the file ("hh:mm:ss ", nine characters, CR LF), numbered from 0.
QString evenLineText(int index)
{
    // Padded to eight digits, so 7 gives L00000007: nine characters, and with the time and CR LF 9
    // + 9 + 2 = 20 bytes. The limits and bounds in the rotation tests count on this size.
    return u"L%1"_s.arg(index, 8, 10, QChar(u'0'));
}

// The texts of the lines numbered `from` to `to`, both included; none for from > to.
QStringList evenLineTexts(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts.append(evenLineText(i));
    return texts;
}

QStringList textsOfFile(const QString& path)
{
    // The CR LF after the last line leaves an empty piece behind it, which is removed. An empty or
    // missing file gives a single empty piece and so ends as an empty list.
    QStringList lines = fromGbk(contentOf(path)).split(u"\r\n"_s);
    if (lines.last().isEmpty())
        lines.removeLast();
    return textsOf(lines);
}

} // namespace

// Needed for the enum to serve as a column of test data.
Q_DECLARE_METATYPE(SpillTrouble)

class TestDiagnosticLog : public QObject {
    Q_OBJECT

private slots:
    void lineAndFileNames()
    {
        QCOMPARE(diagnosticLogLine(timeOfDay(QTime(9, 5, 7)), u"★读取版本AA 5D"),
                 QStringLiteral("09:05:07 ★读取版本AA 5D"));
        QCOMPARE(diagnosticLogLine(timeOfDay(QTime(10, 15, 30)), u"    收到AA ,形成接收命令行:AA "),
                 QStringLiteral("10:15:30     收到AA ,形成接收命令行:AA "));
        // An empty text still keeps the space after the time.
        QCOMPARE(diagnosticLogLine(timeOfDay(QTime(23, 59, 59)), u""), QStringLiteral("23:59:59 "));
        QCOMPARE(diagnosticLogFileName(QDateTime(QDate(2024, 1, 31), QTime(17, 45, 2))),
                 QStringLiteral("Log20240131-174502.log"));
        QCOMPARE(diagnosticLogFileName(QDateTime(QDate(2026, 12, 5), QTime(3, 4, 5))),
                 QStringLiteral("Log20261205-030405.log"));
    }

    void offRecordsAndWritesNothing()
    {
        QTemporaryDir dir;
        // Not enabled here: a new log starts switched off.
        DiagnosticLog log;
        log.WriteLog(u"★系统关闭.");
        QVERIFY(log.lines().isEmpty());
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
        // Splitting at LF alone leaves the CR at the end of each piece, where the checks below
        // look for it. Two lines give three pieces, the last one empty.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(2).isEmpty());
        // "★" is A1 EF in GBK; "系统关闭." follows it.
        QVERIFY(
            lines.at(0).endsWith("\xa1\xef-----------------\xcf\xb5\xcd\xb3\xc6\xf4\xb6\xaf.\r"));
        QVERIFY(lines.at(1).endsWith(" \xa1\xef\xcf\xb5\xcd\xb3\xb9\xd8\xb1\xd5.\r"));
        // Time 8, space 1, star 2, four characters 8, full stop 1 and CR 1 make 21 bytes.
        QCOMPARE(lines.at(1).size(), qsizetype(8 + 1 + 2 + 8 + 1 + 1));
    }

    void sameSecondOverwrites()
    {
        QTemporaryDir dir;
        const QDateTime when(QDate(2024, 1, 31), QTime(17, 45, 2));
        DiagnosticLog first;
        first.setEnabled(true);
        // Longer on purpose: if the second save did not cut the file down, the rest of this line
        // would remain at its end.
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
        DiagnosticLog log;
        log.setEnabled(true);
        log.WriteLog(u"x");
        QVERIFY_THROWS_EXCEPTION(AppError, log.SaveLogFile(QStringLiteral("/nonexistent/dir"),
                                                           QDateTime::currentDateTime()));
    }

    // A log file holds at most the limit; the lines before the last time a line would have taken
    // it past go to the rotated file beside it, and lines before those are gone.
    void rotation_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("earlierRotatedFile");
        QTest::addColumn<QStringList>("rotated"); // empty: no rotated file
        QTest::addColumn<QStringList>("newest");

        QTest::newRow("below the limit: one file")
            << qint64(100) << 4 << false << QStringList() << evenLineTexts(0, 3);
        // Five lines of 20 bytes make exactly 100. The limit itself is still allowed, and only the
        // sixth line would go past it.
        QTest::newRow("exactly at the limit: one file")
            << qint64(100) << 5 << false << QStringList() << evenLineTexts(0, 4);
        QTest::newRow("crossing it: the lines so far are rotated")
            << qint64(100) << 7 << false << evenLineTexts(0, 4) << evenLineTexts(5, 6);
        QTest::newRow("crossing it twice: the older rotated lines are gone")
            << qint64(100) << 12 << false << evenLineTexts(5, 9) << evenLineTexts(10, 11);
        QTest::newRow("a rotated file of an earlier run is replaced")
            << qint64(100) << 7 << true << evenLineTexts(0, 4) << evenLineTexts(5, 6);
        QTest::newRow("a rotated file of an earlier run beside a log that did not rotate goes")
            << qint64(100) << 4 << true << QStringList() << evenLineTexts(0, 3);
        QTest::newRow("a line longer than the limit stands alone")
            << qint64(10) << 3 << false << evenLineTexts(1, 1) << evenLineTexts(2, 2);
        // The 240 bytes of these 12 lines stay together, where a limit of 100 would have rotated
        // twice.
        QTest::newRow("a limit of 0 is the default")
            << qint64(0) << 12 << false << QStringList() << evenLineTexts(0, 11);
        QTest::newRow("a negative limit is the default")
            << qint64(-100) << 12 << false << QStringList() << evenLineTexts(0, 11);
    }

    void rotation()
    {
        QFETCH(qint64, limit);
        QFETCH(int, lines);
        QFETCH(bool, earlierRotatedFile);
        QFETCH(QStringList, rotated);
        QFETCH(QStringList, newest);
        QTemporaryDir spillDir;
        QTemporaryDir saveDir;
        const QString logPath = saveDir.filePath(diagnosticLogFileName(kSaveTime));
        const QString rotatedPath =
            saveDir.filePath(rotatedLogFileName(diagnosticLogFileName(kSaveTime)));
        QCOMPARE(rotatedPath, logPath + u".1"_s);
        if (earlierRotatedFile) {
            QFile earlier(rotatedPath);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier run's lines\r\n");
        }
        {
            // A bound of a line and a half: the rotated lines and most others wait on the disk.
            const qsizetype memoryBound = 30;
            DiagnosticLog log(memoryBound, spillDir.path());
            log.setEnabled(true);
            log.setSizeLimit(limit);
            for (int i = 0; i < lines; ++i)
                log.WriteLog(evenLineText(i));

            // The log returns the rotated lines too, ahead of the newest ones.
            QCOMPARE(textsOf(log.lines()), rotated + newest);
            // Memory may exceed the bound by one line of 20 bytes.
            QVERIFY(log.bytesInMemory() <= memoryBound + 20);
            log.SaveLogFile(saveDir.path(), kSaveTime);
        }
        QCOMPARE(textsOfFile(logPath), newest);
        // Also catches a rotated file of the earlier run that was left in place although this log
        // has nothing rotated.
        QCOMPARE(QFileInfo::exists(rotatedPath), !rotated.isEmpty());
        if (!rotated.isEmpty())
            QCOMPARE(textsOfFile(rotatedPath), rotated);
        // Checked after the block above, because the temporary file goes only when the log is
        // destroyed.
        QVERIFY(QDir(spillDir.path()).isEmpty());
    }

    // Rotated lines that the temporary file cannot take stay in memory until the next rotation
    // drops them; once it can again, memory is back within its bound.
    void rotationWithoutRoomKeepsTheLines()
    {
        QTemporaryDir dir;
        // Only the name for now. As the folder does not exist, the temporary file cannot be
        // created.
        const QString spillDir = dir.filePath(u"spill"_s);
        const qsizetype memoryBound = 30;
        DiagnosticLog log(memoryBound, spillDir);
        log.setEnabled(true);
        log.setSizeLimit(100);
        for (int i = 0; i < 12; ++i)
            log.WriteLog(evenLineText(i));
        QCOMPARE(textsOf(log.lines()), evenLineTexts(5, 11));
        QCOMPARE(log.bytesInMemory(), qsizetype(7 * 20));

        QVERIFY(QDir().mkpath(spillDir));
        for (int i = 12; i < 17; ++i)
            log.WriteLog(evenLineText(i));
        QCOMPARE(textsOf(log.lines()), evenLineTexts(10, 16));
        QVERIFY(log.bytesInMemory() <= memoryBound + 20);
        log.SaveLogFile(dir.path(), kSaveTime);
        const QString logPath = dir.filePath(diagnosticLogFileName(kSaveTime));
        QCOMPARE(textsOfFile(logPath), evenLineTexts(15, 16));
        QCOMPARE(textsOfFile(logPath + u".1"_s), evenLineTexts(10, 14));
    }

    // Older lines leave memory for a temporary file; the saved file still holds every line in
    // order, and the temporary file goes with the log.
    void boundedLogKeepsEveryLineInOrder_data()
    {
        QTest::addColumn<qsizetype>("bound");
        QTest::addColumn<int>("lines");
        QTest::newRow("bound of one byte") << qsizetype(1) << 500;
        QTest::newRow("bound of a few lines") << qsizetype(300) << 500;
        // 500 lines of at most 110 bytes stay far below this bound.
        QTest::newRow("bound above all the lines") << qsizetype(1 << 20) << 500;
        // Even the shortest line takes 12 bytes, so 60,000 of them make at least 720,000 bytes
        // against a bound of 65,536.
        QTest::newRow("spill larger than a read chunk") << qsizetype(64 * 1024) << 60000;
    }

    void boundedLogKeepsEveryLineInOrder()
    {
        QFETCH(qsizetype, bound);
        QFETCH(int, lines);
        QTemporaryDir spillDir;
        QTemporaryDir saveDir;
        {
            DiagnosticLog log(bound, spillDir.path());
            log.setEnabled(true);
            qsizetype longest = 0;
            const QStringList expected = writeLines(log, 0, lines, longest);

            // The allowance is a 32nd of the bound or the longest line, whichever is more. With a
            // bound of 300 that is the line, since 300 / 32 gives 9; with 65,536 it is 2048 bytes.
            QVERIFY(log.bytesInMemory() <= bound + qMax(bound / 32, longest));
            const QStringList kept = log.lines();
            QCOMPARE(textsOf(kept), expected);
            log.SaveLogFile(saveDir.path(), kSaveTime);
            QCOMPARE(contentOf(saveDir.filePath(diagnosticLogFileName(kSaveTime))), gbkLines(kept));
        }
        QVERIFY(QDir(spillDir.path()).isEmpty());
    }

    // When the temporary file cannot take the older lines they stay in memory; once it can again,
    // they leave in their order.
    void failedSpillKeepsTheLines_data()
    {
        QTest::addColumn<SpillTrouble>("trouble");
        QTest::newRow("spill folder missing") << SpillTrouble::MissingFolder;
        QTest::newRow("spill disk full") << SpillTrouble::FullDisk;
        QTest::newRow("spill disk with one page free: a write stops halfway")
            << SpillTrouble::OnePageFree;
    }

    void failedSpillKeepsTheLines()
    {
        QFETCH(SpillTrouble, trouble);
        QTemporaryDir dir;
        const QString spillDir = dir.filePath(u"spill"_s);
        // Declared before the log, so the log is destroyed first and its temporary file is gone
        // before the disk is unmounted. It stays empty when the folder is merely missing.
        std::optional<FullDisk> disk;
        if (trouble != SpillTrouble::MissingFolder) {
            // The folder must exist before the disk can be mounted on it.
            QVERIFY(QDir().mkpath(spillDir));
            disk.emplace(spillDir);
            if (!disk->unavailable().isEmpty())
                QSKIP(qPrintable(disk->unavailable()));
            QVERIFY(disk->fill());
            if (trouble == SpillTrouble::OnePageFree)
                disk->makeRoom(4096);
        }
        const qsizetype bound = 2048;
        DiagnosticLog log(bound, spillDir);
        log.setEnabled(true);
        qsizetype longest = 0;

        QStringList expected = writeLines(log, 0, 400, longest);
        // More than the allowance must be in memory, which shows that the trouble really kept
        // lines from leaving. The bound of 2048 gives 64 for its 32nd, less than the longest line
        // of 110 bytes, so the mark is 2158; 400 lines take at least 4800.
        QVERIFY(log.bytesInMemory() > bound + qMax(bound / 32, longest));

        // Ends the trouble: the filler file is removed from the full disk, or the missing folder
        // is created.
        if (disk)
            disk->makeRoom();
        else
            QVERIFY(QDir().mkpath(spillDir));
        // These writes give the log its chance to move out the lines that had piled up, so memory
        // must be back within the allowance afterwards.
        expected += writeLines(log, 400, 800, longest);
        QVERIFY(log.bytesInMemory() <= bound + qMax(bound / 32, longest));
        const QStringList kept = log.lines();
        QCOMPARE(textsOf(kept), expected);
        // Saved beside the spill folder and not in it, so the small disk does not limit the saved
        // file.
        log.SaveLogFile(dir.path(), kSaveTime);
        QCOMPARE(contentOf(dir.filePath(diagnosticLogFileName(kSaveTime))), gbkLines(kept));
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticLog)
#include "tst_diagnostic_log.moc"
