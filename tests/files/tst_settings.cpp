/*
 * Checks how the start settings are read from the ini file, repaired in it and saved, down to the
 * exact bytes on disk. The usual path is: put writes a file into a fresh temporary folder,
 * readAndRepairSettings returns the values to start with, saveSettingsOrThrow writes the repairs,
 * and contentOf reads the result. Returned values and file are checked apart because they may
 * differ. The last two tests take files that cannot be read or written, where the save must throw
 * an AppError naming the path and the reason.
 */
#include "common/AppError.h"
#include "common/GbkText.h"
#include "common/SystemError.h"
#include "files/InputFiles.h"
#include "files/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// What a first start leaves on disk, and also what several damaged files below are repaired to.
const QByteArray kDefaults = "[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=0\r\n";

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes on every run, so a failing row can be reproduced.
    QRandomGenerator generator(20261215);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    QString settingsPath(const QTemporaryDir& dir) const
    {
        return dir.filePath(kSettingsFileName.toString());
    }

    static void put(const QString& path, const QByteArray& content)
    {
        // Closed by its destructor on return, so the bytes are flushed before the path is opened
        // again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray contentOf(const QString& path)
    {
        // Opened without the Text flag, so CR LF arrives unchanged and the comparisons hold byte
        // for byte.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    void startSettings_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("hardwareMode");
        QTest::addColumn<bool>("modeB");

        // The mode is returned as "-" although 0 is written: the caller can still tell a missing
        // mode from a stored 0.
        QTest::newRow("first start")
            << false << QByteArray() << kDefaults << "-" << false << "-" << false;
        QTest::newRow("empty port is searched for")
            << true << QByteArray("[POPSetup]\r\nPort=\r\nDebug=False\r\nHardwareMode=0\r\n")
            << kDefaults << "-" << false << "0" << false;
        const QByteArray configured =
            "[POPSetup]\r\nPort=COM3\r\nDebug=False\r\nHardwareMode=0\r\n";
        QTest::newRow("configured port, file untouched")
            << true << configured << configured << "COM3" << false << "0" << false;
        // Letter case does not matter, and the file keeps its spelling. The values of the next
        // loop do not count as true and become False.
        for (const char* on : {"true", "tRuE"}) {
            const QByteArray file =
                "[POPSetup]\r\nPort=-\r\nDebug=" + QByteArray(on) + "\r\nHardwareMode=0\r\n";
            QTest::addRow("Debug=%s switches the log on", on)
                << true << file << file << "-" << true << "0" << false;
        }
        for (const char* off : {"1", "yes"}) {
            QTest::addRow("Debug=%s is repaired", off)
                << true
                << "[POPSetup]\r\nPort=-\r\nDebug=" + QByteArray(off) + "\r\nHardwareMode=0\r\n"
                << kDefaults << "-" << false << "0" << false;
        }
        const QByteArray modeB = "[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=1\r\n";
        QTest::newRow("HardwareMode=1 starts in mode B")
            << true << modeB << modeB << "-" << false << "1" << true;
        // The file gets 0 and the start is not in mode B, yet the setting still carries 01;
        // hardwareModeWriteBack shows how that start value is treated later.
        QTest::newRow("HardwareMode=01 is repaired, kept as read")
            << true << QByteArray("[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=01\r\n")
            << kDefaults << "-" << false << "01" << false;
        QTest::newRow("HardwareMode missing")
            << true << QByteArray("[POPSetup]\r\nPort=-\r\nDebug=False\r\n") << kDefaults << "-"
            << false << "-" << false;

        // Content without a section is kept whole. A line break goes in before the defaults, so
        // that the new header starts a line of its own.
        const QByteArray noise = randomBytes(4096);
        QTest::newRow("random bytes are kept, settings added")
            << true << noise << noise + "\r\n" + kDefaults << "-" << false << "-" << false;
        // The length is given because the constructor would otherwise stop at the NUL. Line ends
        // included, the header, Port and Debug lines take 12 bytes each and HardwareMode 16, which
        // makes 52.
        const QByteArray withNul =
            QByteArray("[POPSetup]\r\nPort=co\0m3\r\nDebug=True\r\nHardwareMode=1\r\n", 52);
        QTest::newRow("NUL bytes") << true << withNul << withNul << QString::fromLatin1("co\0m3", 5)
                                   << true << "1" << true;
        // Only Debug=x needs repair. The three Port bytes must go back to disk as they were,
        // although the setting holds them decoded by fromGbk.
        const QByteArray notGbk =
            "[POPSetup]\r\nPort=\xff\xfe\x81\r\nDebug=x\r\nHardwareMode=1\r\n";
        QTest::newRow("bytes that are not GBK")
            << true << notGbk
            << QByteArray("[POPSetup]\r\nPort=\xff\xfe\x81\r\nDebug=False\r\nHardwareMode=1\r\n")
            << fromGbk("\xff\xfe\x81") << false << "1" << true;
        // The 64 bytes leave room for everything else in the file: 25 bytes before the repair and
        // 54 after it, so the size is 39 and then 10 bytes below the limit.
        const QByteArray longLine(kLargestSettingsBytes - 64, 'X');
        QTest::newRow("a line nearly as long as the file may be")
            << true << "[POPSetup]\r\n" + longLine + "\r\nPort=com3\r\n"
            << "[POPSetup]\r\n" + longLine + "\r\nPort=com3\r\nDebug=False\r\nHardwareMode=0\r\n"
            << "com3" << false << "-" << false;
        // Keys ahead of any section header do not count, so the port is returned as "-" and a full
        // section is added after them.
        QTest::newRow("no section")
            << true << QByteArray("Port=com3\r\nDebug=True\r\n")
            << "Port=com3\r\nDebug=True\r\n" + kDefaults << "-" << false << "-" << false;
        // The second line, Debug=True, neither switches the log on nor gets changed.
        QTest::newRow("key twice: the first counts and is repaired")
            << true
            << QByteArray("[POPSetup]\r\nPort=-\r\nDebug=yes\r\nDebug=True\r\nHardwareMode=0\r\n")
            << QByteArray("[POPSetup]\r\nPort=-\r\nDebug=False\r\nDebug=True\r\nHardwareMode=0\r\n")
            << "-" << false << "0" << false;
    }

    void startSettings()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = settingsPath(dir);
        if (exists)
            put(path, before);

        IniFile ini(path);
        const StartSettings settings = readAndRepairSettings(ini);
        saveSettingsOrThrow(ini);

        QTEST(settings.port, "port");
        QTEST(settings.debug, "debug");
        QTEST(settings.hardwareMode, "hardwareMode");
        QTEST(settings.startsInModeB(), "modeB");
        QCOMPARE(settings.searchesPort(), settings.port == u"-");
        QCOMPARE(contentOf(path), after);
    }

    // The diagnostic log's size limit: optional, so a first start still writes the three keys; a
    // value that is no whole number of megabytes above 0 is the default, repaired in the file.
    void logLimit_data()
    {
        QTest::addColumn<QByteArray>("value"); // the line's value; null: no such line
        QTest::addColumn<int>("limitMb");
        QTest::addColumn<QByteArray>("written"); // the value after start

        QTest::newRow("missing: the default, the file untouched")
            << QByteArray() << 64 << QByteArray();
        QTest::newRow("8 is taken") << QByteArray("8") << 8 << QByteArray("8");
        // Blanks do not disturb the reading and are no reason for a repair, so they stay in the
        // file.
        QTest::newRow("blanks around it") << QByteArray(" 8 ") << 8 << QByteArray(" 8 ");
        // 99999999999 is a whole number but does not fit a 32-bit int, so it falls back to 64 like
        // the others.
        for (const char* bad : {"0", "-5", "", "eight", "8MB", "1.5", "99999999999"})
            QTest::addRow("'%s' is repaired", bad) << QByteArray(bad) << 64 << QByteArray("64");
    }

    void logLimit()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, limitMb);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString path = settingsPath(dir);
        // The three other keys are present and valid, so a change in the file can only come from
        // the limit line.
        const QByteArray before = "[POPSetup]\r\nPort=-\r\nDebug=True\r\nHardwareMode=0\r\n";
        // A null limit leaves the line out, while an empty one still writes the key with nothing
        // after the equals sign; isEmpty would merge the two cases.
        const auto withLimit = [&before](const QByteArray& limit) {
            return limit.isNull() ? before : before + "LogLimitMB=" + limit + "\r\n";
        };
        put(path, withLimit(value));

        IniFile ini(path);
        const StartSettings settings = readAndRepairSettings(ini);
        saveSettingsOrThrow(ini);

        QCOMPARE(settings.logLimitMb, limitMb);
        // 64 MB gives 67108864 bytes. The cast comes before the product because 2048 MB would
        // already overflow a 32-bit int.
        QCOMPARE(settings.logLimitBytes(), qint64(limitMb) * 1024 * 1024);
        QCOMPARE(contentOf(path), withLimit(written));
    }

    void hardwareModeWriteBack_data()
    {
        QTest::addColumn<QString>("startValue");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("1, mode B: nothing") << "1" << 1 << QByteArray("9");
        QTest::newRow("1, mode A: 0") << "1" << 0 << QByteArray("0");
        QTest::newRow("01 reads as 1, mode A: 0") << "01" << 0 << QByteArray("0");
        QTest::newRow("01 reads as 1, mode B: nothing") << "01" << 1 << QByteArray("9");
        // A start value of "-" equals neither mode, so either choice is written.
        QTest::newRow("missing, mode A: 0") << "-" << 0 << QByteArray("0");
        QTest::newRow("missing, mode B: 1") << "-" << 1 << QByteArray("1");
        QTest::newRow("0, mode B: 1") << "0" << 1 << QByteArray("1");
    }

    void hardwareModeWriteBack()
    {
        QFETCH(QString, startValue);
        QFETCH(int, chosen);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString path = settingsPath(dir);
        // 9 is neither mode, so finding it afterwards proves that noteHardwareMode wrote nothing.
        put(path, "[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=9\r\n");

        IniFile ini(path);
        noteHardwareMode(ini, startValue, chosen);
        saveSettingsOrThrow(ini);

        QCOMPARE(contentOf(path),
                 "[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=" + written + "\r\n");
    }

    // A file the window may not read (too large, a device) leaves the window on its defaults and
    // is never written over: what it holds may be the user's.
    void unreadableSettingsAreKept_data()
    {
        QTest::addColumn<QString>("linksTo"); // empty: a file of `content`
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Neither value is a default, so getting port "-" and debug false shows that this content
        // was not used.
        const QByteArray settings = "[POPSetup]\r\nPort=COM3\r\nDebug=True\r\n";
        // The padding brings the file to exactly one byte over kLargestSettingsBytes.
        QTest::newRow("a byte larger than the limit")
            << QString() << settings + QByteArray(kLargestSettingsBytes + 1 - settings.size(), ';')
            << u"大于 1 MB"_s;
#ifndef Q_OS_WIN // a Windows link is a shortcut file of its own, not the device it names
        QTest::newRow("a link to a device that never ends")
            << u"/dev/zero"_s << QByteArray() << u"是设备，不是文件"_s;
#endif
    }

    void unreadableSettingsAreKept()
    {
        QFETCH(QString, linksTo);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = settingsPath(dir);
        if (linksTo.isEmpty())
            put(path, content);
        else
            QVERIFY(QFile::link(linksTo, path));

        IniFile ini(path);
        const StartSettings settings = readAndRepairSettings(ini);
        QCOMPARE(settings.port, u"-"_s);
        QCOMPARE(settings.debug, false);
        try {
            saveSettingsOrThrow(ini);
            QFAIL("no error");
        } catch (const AppError& error) {
            QCOMPARE(error.message(),
                     u"Unable to write to "_s + QDir::toNativeSeparators(path) + u": " + reason);
        }
        // The link is checked by its target, since reading /dev/zero would never end. Had the save
        // put a regular file in its place, there would be no target.
        if (linksTo.isEmpty())
            QCOMPARE(contentOf(path), content);
        else
            QCOMPARE(QFileInfo(path).symLinkTarget(), linksTo);
    }

    void unwritableSettingsNameTheFile()
    {
        QTemporaryDir dir;
        const QString path = settingsPath(dir);
        // A folder at the file's path makes the write fail for every user, root included, which
        // permission bits would not.
        QVERIFY(QDir().mkpath(path));
        IniFile ini(path);
        // Stands outside the try: reading must get through without an exception, and only the save
        // may report the failure.
        readAndRepairSettings(ini);
        try {
            saveSettingsOrThrow(ini);
            QFAIL("no error");
        } catch (const AppError& error) {
            // The system's wording comes from the same helper, so the test fixes the error code
            // and not a text that varies by platform.
            QCOMPARE(error.message(), u"Unable to write to " + QDir::toNativeSeparators(path) +
                                          u": " + systemErrorText(EISDIR));
        }
    }
};

// No test opens a window, so a QCoreApplication is enough. The moc include must follow because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
