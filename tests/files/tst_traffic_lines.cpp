/*
 * Checks the text of the traffic view's lines and the file the view is saved to. The line
 * functions turn a time, a text or a number into one line without a line end; saveViewText takes
 * such lines joined by LF and writes them as GBK with CR LF. Times and locale are fixed, so the
 * clock and the machine's region play no part.
 */
#include "common/AppError.h"
#include "common/GbkText.h"
#include "common/SystemError.h"
#include "files/SavedData.h"
#include "files/TrafficLines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

class TestTrafficLines : public QObject {
    Q_OBJECT

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    void lineForms()
    {
        const QTime time(9, 5, 7);
        QCOMPARE(sendLine(time, u"AA 5D 00"), u"09:05:07 Send:AA 5D 00"_s);
        QCOMPARE(sendLine(time, u""), u"09:05:07 Send:"_s);
        // The text is taken over as it is, double and trailing blanks included.
        QCOMPARE(sendLine(time, u"AA  5C x "), u"09:05:07 Send:AA  5C x "_s);
        QCOMPARE(receiveLine(time, u"01 02 03 "), u"09:05:07█Rec:01 02 03 "_s);
        QCOMPARE(ringLine(), u"Ring"_s);
        QCOMPARE(sumLine(382), u"总和382"_s);
        QCOMPARE(remainderLine(126), u"余数126"_s);
        // 126 is 7 * 16 + 14, hence 7E; 7 gets a leading zero to stay a pair.
        QCOMPARE(checksumLine(126), u"校验码:7E"_s);
        QCOMPARE(checksumLine(7), u"校验码:07"_s);
        QCOMPARE(timeOfDay(QTime(23, 0, 1)), u"23:00:01"_s);
    }

    void errorLineUsesTheRegionalForms()
    {
        const QLocale china(QLocale::Chinese, QLocale::China);
        const QDate date(2024, 1, 31);
        const QString dateText = china.toString(date, QLocale::ShortFormat);
        QCOMPARE(errorLine(QDateTime(date, QTime(17, 45, 2)), china),
                 u"Error:" + dateText + u" 17:45:02");
        // At exactly midnight the time is left out; one second later it is back.
        QCOMPARE(errorLine(QDateTime(date, QTime(0, 0, 0)), china), u"Error:" + dateText);
        QCOMPARE(errorLine(QDateTime(date, QTime(0, 0, 1)), china),
                 u"Error:" + dateText + u" 00:00:01");
    }

    void receiveLineOfAWholeFrame()
    {
        const QString reply = u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E "_s;
        const QString line = receiveLine(QTime(12, 0, 0), reply);
        // 8 characters of time, the block, 4 of "Rec:" and 18 bytes at 3 characters each make 67.
        // The block takes two bytes in GBK, hence 68.
        QCOMPARE(line.size(), 67);
        QCOMPARE(toGbk(line).size(), 68);
        QVERIFY(toGbk(line).contains("\xA8\x80Rec:"));
    }

    void savedFileIsGbkWithCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSavedDataFileName.toString());
        // No LF ends the view, yet its last line is closed with CR LF in the file.
        const QString view = sendLine(QTime(9, 5, 7), u"AA 5D") + u'\n' +
                             receiveLine(QTime(9, 5, 7), u"01 02 03 ") + u"\n操作员 typed";
        saveViewText(path, view);
        QCOMPARE(contentOf(path), QByteArray("09:05:07 Send:AA 5D\r\n"
                                             "09:05:07\xA8\x80Rec:01 02 03 \r\n"
                                             "\xB2\xD9\xD7\xF7\xD4\xB1 typed\r\n"));
    }

    void savingOverwritesAndAnEmptyViewGivesAnEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSavedDataFileName.toString());
        // Longer than the second text, so leftover bytes would show.
        saveViewText(path, u"first save, longer"_s);
        saveViewText(path, u"second"_s);
        QCOMPARE(contentOf(path), QByteArray("second\r\n"));
        // An empty view gets no closing CR LF: the file exists with zero bytes.
        saveViewText(path, QString());
        QVERIFY(QFile::exists(path));
        QCOMPARE(contentOf(path), QByteArray());
    }

    void unwritableFileNamesThePath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSavedDataFileName.toString());
        QVERIFY(QDir().mkpath(path)); // a folder in the file's place
        try {
            saveViewText(path, u"x"_s);
            QFAIL("saved");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), u"Cannot create file " + QDir::toNativeSeparators(path) +
                                          u": " + systemErrorText(EISDIR));
        }
    }
};

QTEST_GUILESS_MAIN(TestTrafficLines)
#include "tst_traffic_lines.moc"
