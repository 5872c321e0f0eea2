#include "app/SplashWindow.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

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

    void pauseLastsItsTimeAcrossAWrapAndServesTimers()
    {
        const TickClock system = systemTickClock();
        const TickCount offset = 0xFFFFFF00u - system(); // wraps 256 ms into the pause
        const TickClock nearWrap = [&] { return system() + offset; };
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(30);
        QElapsedTimer elapsed;
        elapsed.start();
        pauseServingEvents(nearWrap, 500);
        QVERIFY(elapsed.elapsed() >= 500);
        QVERIFY(ticks >= 10);
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
