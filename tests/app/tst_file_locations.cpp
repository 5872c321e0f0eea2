// Where the window keeps its files: next to its executable when portable, in the user's XDG
// folders when installed from the package.
#include "files/FileLocations.h"
#include "app/StatusPanels.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include "MainWindowFixture.h"

using namespace Qt::StringLiterals;

// The folder rules are tested by calling fileLocations() with made-up variables, so the rows do
// not depend on the account running them. The second test then checks that the window follows the
// two folders.
class TestFileLocations : public QObject {
    Q_OBJECT

private slots:
    void folders_data()
    {
        QTest::addColumn<bool>("packaged");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("data");
        // XDG_CONFIG_HOME is set here to show that a portable program pays no attention to it.
        QTest::newRow("portable: next to the executable")
            << false << QStringList{u"HOME=/home/op"_s, u"XDG_CONFIG_HOME=/x"_s} << u"/opt/q"_s
            << u"/opt/q"_s;
        QTest::newRow("package, XDG folders set")
            << true
            << QStringList{u"HOME=/home/op"_s, u"XDG_CONFIG_HOME=/cfg"_s, u"XDG_DATA_HOME=/data"_s}
            << u"/cfg/quilmar"_s << u"/data/quilmar"_s;
        QTest::newRow("package, XDG folders unset")
            << true << QStringList{u"HOME=/home/op"_s} << u"/home/op/.config/quilmar"_s
            << u"/home/op/.local/share/quilmar"_s;
        // XDG_DATA_HOME is present but empty, which must count as unset just like the relative
        // path: both folders fall back to those below HOME.
        QTest::newRow("package, a relative XDG folder is ignored")
            << true
            << QStringList{u"HOME=/home/op"_s, u"XDG_CONFIG_HOME=cfg"_s, u"XDG_DATA_HOME="_s}
            << u"/home/op/.config/quilmar"_s << u"/home/op/.local/share/quilmar"_s;
    }

    void folders()
    {
        QFETCH(bool, packaged);
        QFETCH(QStringList, environment);
        QProcessEnvironment variables;
        // Splits at the first equals sign and keeps the rest as the value, so "XDG_DATA_HOME="
        // inserts a variable with an empty value.
        for (const QString& assignment : environment)
            variables.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        const FileLocations locations = fileLocations(packaged, u"/opt/q"_s, variables);
        QTEST(locations.settingsFolder, "settings");
        QTEST(locations.dataFolder, "data");
    }

    // The settings file goes to its folder, the saved traffic to the other, and the status
    // message names the file where it really is.
    void theWindowUsesBothFolders()
    {
        // Declared before the fixture so that it outlives the window, which keeps its settings
        // there.
        QTemporaryDir settings;
        Fixture f;
        f.options.settingsDirectory = settings.path();
        f.window().show();
        QVERIFY(QFile::exists(settings.filePath(u"Quilmar.ini"_s)));
        QVERIFY(!QFile::exists(f.dir.filePath(u"Quilmar.ini"_s)));

        // Nothing has been added to the view, yet saving must still create the file.
        QTest::mouseClick(f.control<QPushButton>("btn5"), Qt::LeftButton);
        const QString saved = QDir(f.dir.path()).absoluteFilePath(u"DataSave.txt"_s);
        QVERIFY(QFile::exists(saved));
        QCOMPARE(f.window().statusBar()->message(),
                 u"数据已经保存在："_s + QDir::toNativeSeparators(saved));
    }
};

QTEST_MAIN(TestFileLocations)
#include "tst_file_locations.moc"
