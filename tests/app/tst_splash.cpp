#include "app/ErrorReport.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/StartUp.h"
#include "common/GbkText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

template <typename T> T* topLevel()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(window))
            return found;
    return nullptr;
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void shape()
    {
        TF_splash splash;
        QCOMPARE(splash.size(), QSize(375, 86));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(splash.windowFlags() & Qt::WindowStaysOnTopHint));
        const auto* logo = splash.findChild<QLabel*>(QStringLiteral("img1"));
        QCOMPARE(logo->geometry(), QRect(16, 16, 41, 41));
        QCOMPARE(splash.findChild<QWidget*>(QStringLiteral("shp1"))->geometry(),
                 QRect(16, 59, 341, 1));
        // White is see-through: only the logo and the line are part of the window's shape.
        const QRegion shape = splash.mask();
        QVERIFY(shape.contains(QPoint(16, 59)));
        QVERIFY(shape.contains(QPoint(356, 59)));
        QVERIFY(shape.contains(QPoint(36, 36)));
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(200, 30)));
        QVERIFY(!shape.contains(QPoint(200, 70)));
    }

    void logoSlidesUntilTheSplashHidesForGood()
    {
        TF_splash splash;
        splash.start();
        QVERIFY(splash.isVisible());
        QVERIFY(splash.animating());
        const auto* logo = splash.findChild<QLabel*>(QStringLiteral("img1"));
        for (int tick = 1; tick <= 78; ++tick) {
            splash.M1Timer();
            QCOMPARE(logo->x(), 16 + 10 * tick);
            QVERIFY(splash.isVisible());
        }
        QCOMPARE(logo->x(), 796);
        splash.M1Timer();
        QCOMPARE(logo->x(), 806);
        QVERIFY(!splash.isVisible());
        QVERIFY(!splash.animating());
        QTest::qWait(100);
        QVERIFY(!splash.isVisible());
    }

    // The pause ends by its own clock, here one that wraps in the middle of it, and serves
    // events while it lasts.
    void pauseLastsItsTimeAcrossAWrapAndServesEvents()
    {
        TickCount now = 0xFFFFFF00u; // 256 ms before the counter wraps
        QList<TickCount> readings;
        const TickClock clock = [&] {
            readings.append(now);
            const TickCount reading = now;
            now += 100;
            return reading;
        };
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        pauseServingEvents(clock, 500);
        QVERIFY(served);
        QCOMPARE(ticksBetween(readings.first(), readings.last()), TickCount(500));
        QVERIFY(readings.last() < readings.first()); // it did wrap
    }

    // Closing the main window ends the run at once, also while the splash still animates, and
    // the closing steps run: the log of a run with Debug on is written.
    void closingTheMainWindowDuringTheSplashEndsTheRun()
    {
        QTemporaryDir dir;
        QFile settings(dir.filePath(QStringLiteral("Quilmar.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[POPSetup]\r\nPort=-\r\nDebug=True\r\nHardwareMode=0\r\n");
        settings.close();

        bool splashAnimatedAtClose = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            auto* main = topLevel<TF_NV_80A>();
            if (!main || !main->isVisible())
                return;
            closer.stop();
            const auto* splash = topLevel<TF_splash>();
            splashAnimatedAtClose = splash && splash->isVisible() && splash->animating();
            main->close();
        });
        closer.start(10);
        // Were the run to go on after the close, this ends it with a code the test refuses.
        QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });

        QList<QString> boxes;
        ErrorReport errors([&](const QString&, const QString& text) { boxes.append(text); });
        MainWindowOptions options;
        options.dataDirectory = dir.path();
        QCOMPARE(runStartUp(errors, options), 0);
        QVERIFY(splashAnimatedAtClose);
        QVERIFY(boxes.isEmpty());

        const QStringList logs = QDir(dir.path()).entryList({QStringLiteral("Log*.log")});
        QCOMPARE(logs.size(), 1);
        QFile log(dir.filePath(logs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = fromGbk(log.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY(lines.first().endsWith(QStringLiteral(" ★-----------------系统启动.")));
        QCOMPARE(lines.last(), QString()); // CR LF after the last line too
        QVERIFY(lines.at(lines.size() - 2).endsWith(QStringLiteral(" ★系统关闭.")));
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
