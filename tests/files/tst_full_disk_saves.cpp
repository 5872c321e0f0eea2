#include "common/AppError.h"
#include "common/SystemError.h"
#include "files/DiagnosticLog.h"
#include "files/SavedData.h"
#include "files/Settings.h"
#include "tests/files/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

enum class Save { Settings, Traffic, Log };

const QDateTime kLogTime(QDate(2024, 1, 31), QTime(17, 45, 2));

QString fileNameFor(Save save)
{
    switch (save) {
    case Save::Settings:
        return kSettingsFileName.toString();
    case Save::Traffic:
        return kSavedDataFileName.toString();
    case Save::Log:
        return diagnosticLogFileName(kLogTime);
    }
    return {};
}

QString trafficText(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text.append(u"10:15:30 Recv:AA 5D 0"_s + QString::number(i % 10) + u" 收到"_s);
    return text.join(u'\n');
}

// Log lines beyond a small bound, so the saved file is streamed from the spill file as well.
void saveLog(const QString& folder, int lines)
{
    DiagnosticLog log(1024, QDir::tempPath());
    log.setEnabled(true);
    for (int i = 0; i < lines; ++i)
        log.WriteLog(QString(u"    收到AA ,形成接收命令行:AA "_s + QString::number(i)));
    log.SaveLogFile(folder, kLogTime);
}

// The save the row names, as the main window does it.
void save(Save what, const QString& folder, int lines)
{
    const QString path = QDir(folder).filePath(fileNameFor(what));
    switch (what) {
    case Save::Settings: {
        IniFile ini(path);
        readAndRepairSettings(ini);
        noteHardwareMode(ini, u"0"_s, 1);
        saveSettingsOrThrow(ini);
        break;
    }
    case Save::Traffic:
        saveViewText(path, trafficText(lines));
        break;
    case Save::Log:
        saveLog(folder, lines);
        break;
    }
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Save)

// Every save on a disk with no room left fails as a whole: the earlier file stays byte for byte,
// no part of the new one is left behind, and the operator hears of it.
class TestFullDiskSaves : public QObject {
    Q_OBJECT

private slots:
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<Save>("what");
        QTest::addColumn<QByteArray>("before"); // null: there is no earlier file
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("room"); // bytes left free on the disk
        QTest::addColumn<QString>("error");

        const QString unableToWrite = u"Unable to write to "_s;
        const QString cannotCreate = u"Cannot create file "_s;
        const QByteArray settings = "[POPSetup]\r\nPort=COM3\r\nDebug=False\r\nHardwareMode=0\r\n";
        const QByteArray traffic = "10:15:30 Send:AA 5D\r\n10:15:31 Recv:AA 5D 01\r\n";
        const QByteArray none;
        // Short files fit a write buffer whole; longer ones fill the room left before they fail.
        QTest::newRow("settings file") << Save::Settings << settings << 0 << 0 << unableToWrite;
        QTest::newRow("settings file at first start")
            << Save::Settings << none << 0 << 0 << unableToWrite;
        QTest::newRow("saved traffic, a few lines")
            << Save::Traffic << traffic << 2 << 0 << cannotCreate;
        QTest::newRow("saved traffic, larger than the room left")
            << Save::Traffic << traffic << 400 << 8192 << cannotCreate;
        QTest::newRow("saved traffic, more than the disk holds")
            << Save::Traffic << traffic << 5000 << 0 << cannotCreate;
        QTest::newRow("log, a few lines") << Save::Log << none << 2 << 0 << cannotCreate;
        QTest::newRow("log, partly spilled, larger than the room left")
            << Save::Log << none << 300 << 8192 << cannotCreate;
        QTest::newRow("log, partly spilled, more than the disk holds")
            << Save::Log << none << 5000 << 0 << cannotCreate;
    }

    void failedSaveKeepsTheOldFile()
    {
        QFETCH(Save, what);
        QFETCH(QByteArray, before);
        QFETCH(int, lines);
        QFETCH(int, room);
        QFETCH(QString, error);
        QTemporaryDir dir;
        FullDisk disk(dir.path());
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        const QString path = dir.filePath(fileNameFor(what));
        if (!before.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(before), before.size());
        }
        QVERIFY(disk.fill());
        disk.makeRoom(room);

        try {
            save(what, dir.path(), lines);
            QFAIL("the save reported no error");
        } catch (const AppError& failure) {
            // The box names the system's reason too: the disk is full.
            QCOMPARE(failure.message(),
                     error + QDir::toNativeSeparators(path) + u": " + systemErrorText(ENOSPC));
        }

        QStringList expected{u"filler"_s};
        if (!before.isNull())
            expected.append(fileNameFor(what));
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        if (!before.isNull())
            QCOMPARE(contentOf(path), before);
    }
};

QTEST_GUILESS_MAIN(TestFullDiskSaves)
#include "tst_full_disk_saves.moc"
