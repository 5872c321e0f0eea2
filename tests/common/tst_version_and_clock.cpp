/*
 * Checks the version text, the key under which Windows keeps the file version, and the difference
 * between two tick counts. The functions are called with values from tables, so the version rows
 * need no real version resource and the clock rows need no waiting. Only one test asks for the
 * version of the running program itself.
 */
#include "common/FileVersion.h"
#include "common/TickClock.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestVersionAndClock : public QObject {
    Q_OBJECT

private slots:
    void fileVersionText_data()
    {
        QTest::addColumn<bool>("hasVersionInfo");
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no version information") << false << QString() << "NoVer.";
        // An empty version stays empty; only missing version information turns into NoVer.
        QTest::newRow("version information without a file version") << true << ""
                                                                    << "";
        QTest::newRow("four-part version") << true << "2.1.19.671"
                                           << "2.1.19.671";
    }

    void fileVersionText()
    {
        QFETCH(bool, hasVersionInfo);
        QFETCH(QString, fileVersion);
        // The view points into fileVersion, which lives until the end of the test.
        const auto info = hasVersionInfo ? std::optional<QStringView>(fileVersion) : std::nullopt;
        QTEST(fileVersionTextFrom(info), "expected");
    }

    // The language comes first in the key and the code page second, though the translation holds
    // them the other way round.
    void fileVersionKey_data()
    {
        QTest::addColumn<quint32>("translation");
        QTest::addColumn<QString>("key");
        // The low word 0804 moves to the front and the high word 03A8, which is 936, follows it:
        // 080403A8.
        QTest::newRow("Chinese (Simplified), code page 936")
            << quint32(0x03A80804) << u"\\StringFileInfo\\080403A8\\FileVersion"_s;
        QTest::newRow("US English in Unicode: zeros kept in front")
            << quint32(0x04B00409) << u"\\StringFileInfo\\040904B0\\FileVersion"_s;
    }

    void fileVersionKey()
    {
        QFETCH(quint32, translation);
        // The :: is needed because this slot has the same name and hides the function under test.
        QTEST(::fileVersionKey(translation), "key");
    }

    void thisBuildCarriesItsProjectVersion() { QVERIFY(!GetFileVersionText().isEmpty()); }

    void elapsedTicks_data()
    {
        QTest::addColumn<TickCount>("earlier");
        QTest::addColumn<TickCount>("later");
        QTest::addColumn<TickCount>("elapsed");
        QTest::newRow("plain") << TickCount(1000) << TickCount(1500) << TickCount(500);
        // 0x100 ticks up to the wrap and 0xF4 after it: 256 + 244 = 500.
        QTest::newRow("across the wrap")
            << TickCount(0xFFFFFF00u) << TickCount(0xF4u) << TickCount(500);
        QTest::newRow("just before the wrap")
            << TickCount(0xFFFFFE0Cu) << TickCount(0xFFFFFFFFu) << TickCount(499);
    }

    void elapsedTicks()
    {
        QFETCH(TickCount, earlier);
        QFETCH(TickCount, later);
        QTEST(ticksBetween(earlier, later), "elapsed");
    }
};

QTEST_GUILESS_MAIN(TestVersionAndClock)
#include "tst_version_and_clock.moc"
