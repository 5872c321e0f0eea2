// The poll tick driven by hand on a clock the test sets, with real bytes from the virtual module
// arriving on a pseudo-terminal.
#include "VirtualModuleProcess.h"
#include "app/PollTickSteps.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "protocol/CommandFrame.h"
#include "session/ReplyEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MainWindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Eighteen bytes, each written as two hex digits and a blank. The blank after the last byte
// belongs to the text, since the engine's buffer is compared with it as a whole.
const QString kReply = u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 80 "_s;
const QString kQueryFailed = u"查询失败，模块没有响应(点击红色问号查看硬件连接示意图)"_s;

// A window with its port opened towards a virtual module process, ready for requests. The module's
// arguments choose how it behaves, such as --silent for no replies.
struct Engine : Fixture {
    explicit Engine(const QStringList& moduleArguments = {}, const char* debug = "False")
        : Fixture("[POPSetup]\r\nPort=COM1\r\nDebug=" + QByteArray(debug) +
                      "\r\nHardwareMode=0\r\n",
                  true)
        , module(moduleArguments)
    {
        // The options are set before the first window() call, which builds the window from them.
        // The mapping leads the configured COM1 to the module's pseudo-terminal.
        options.portMapping = std::make_shared<FixedPortMapping>(QStringList{module.device()});
        options.clock = [this] { return now; };
        // With the timer off, ticks come only from tickAt(), so neither the count of ticks nor
        // their times depend on the machine's speed.
        options.runPollTimer = false;
        window().show();
        // The request buttons are disabled until the port is open, so this click has to come
        // before those in the tests.
        click("btn_OpenPort");
    }

    void click(const char* button)
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    void tickAt(qint64 time)
    {
        // The clock is set first because the tick reads it through options.clock.
        now = time;
        window().M1Timer();
    }
    const ReplyEngine& engine() { return window().session().engine(); }
    QString status() { return window().statusBar()->panelText(TF_NV_80A::kStatusPanel); }
    QLabel* quest() { return control<QLabel>("lb_Quest"); }
    // Counts markers in the traffic view's text, so it covers sends by hand and automatic ones
    // alike.
    qsizetype sendLines() { return window().trafficView()->toPlainText().count(u" Send:"_s); }
    qsizetype receiveLines() { return window().trafficView()->toPlainText().count(u"█Rec:"_s); }

    // Stays 0 until the first tick, so a request clicked before that starts at 0 and the tick
    // times can be read as its age.
    qint64 now = 0;
    VirtualModuleProcess module;
};

} // namespace

class TestPollTick : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Quilmar"_s); }

    void replyCompletesAfterAQuietTick()
    {
        Engine f;
        f.click("btn2");
        QCOMPARE(f.engine().pending(), Request::Query);
        // The bytes really travel through the pseudo-terminal, so this wait is in real time while
        // the test's clock stands still.
        QTRY_COMPARE(f.engine().buffer(), kReply);

        f.tickAt(100); // the buffer moved since the last tick
        QCOMPARE(f.engine().previous(), kReply);
        QVERIFY(f.engine().completed().isEmpty());
        QCOMPARE(f.receiveLines(), 0);

        f.tickAt(200); // unchanged and not empty: complete, and decoded in the same tick
        QVERIFY(f.engine().buffer().isEmpty());
        QCOMPARE(f.engine().previous(), kReply);
        QVERIFY(f.engine().completed().isEmpty());
        QCOMPARE(f.receiveLines(), 1);
        QCOMPARE(f.control<QLineEdit>("eCmd_2")->text(), kReply);
        QCOMPARE(f.status(), u"查询完成."_s);
        QCOMPARE(f.control<QLabel>("lb_D")->text(), u"波特率:04(9600bps)"_s);
        QCOMPARE(f.engine().pending(), std::nullopt);

        // The tick at 200 emptied the buffer but left the previous text. This one takes over the
        // empty buffer, and the next must not report the same reply again.
        f.tickAt(300);
        QVERIFY(f.engine().previous().isEmpty());
        f.tickAt(400);
        QCOMPARE(f.receiveLines(), 1);
    }

    void timeOutIsStrictlyMoreThan500msAndTheQuestionMarkBlinks()
    {
        Engine f({u"--silent"_s});
        f.click("btn2");
        // At 500 the age is exactly 500 ms, which is not yet too old; 501 is the first whole
        // millisecond that counts as a time-out.
        f.tickAt(500);
        QVERIFY(f.quest()->isHidden());
        QCOMPARE(f.engine().pending(), Request::Query);
        f.tickAt(501);
        QVERIFY(!f.quest()->isHidden());
        QCOMPARE(f.status(), kQueryFailed);
        QCOMPARE(f.control<QLabel>("lb_F")->text(), u"模块版本号："_s);
        QCOMPARE(f.engine().pending(), std::nullopt);
        QList<int> lefts;
        for (int tick = 1; tick <= 4; ++tick) {
            f.tickAt(501 + 100 * tick);
            lefts.append(f.quest()->x());
        }
        // From its design place at 192 the mark moves by 2 with each tick, and from 196 it returns
        // to 192, so four ticks give 194, 196, 192, 194.
        QCOMPARE(lefts, (QList<int>{194, 196, 192, 194}));
    }

    void replyCompletingWithTheTimeOutIsStillDecoded()
    {
        Engine f;
        f.click("btn3");
        QTRY_VERIFY(!f.engine().buffer().isEmpty());
        f.tickAt(100);
        // The buffer is unchanged since the tick at 100, so the reply completes here, at an age of
        // 600 ms that is also past the limit. Decoding has to win, or a reply that did arrive
        // would be reported as missing.
        f.tickAt(600);
        QCOMPARE(f.status(), u"读取模块版本完成."_s);
        QCOMPARE(f.control<QLabel>("lb_F")->text(), u"模块版本号：1.05"_s);
        QVERIFY(f.quest()->isHidden());
    }

    void versionReplyThatIsNotDecimalIsReportedThenTimesOut()
    {
        Engine f({u"--garbage"_s});
        f.click("btn3");
        QTRY_VERIFY(!f.engine().buffer().isEmpty());
        f.tickAt(100);
        f.tickAt(200);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().text, u"'FF' is not a valid integer value"_s);
        // A reply that cannot be decoded does not finish the request. It stays pending until the
        // time-out at 600, and the bad text is dropped so that later ticks do not raise the box
        // again.
        QCOMPARE(f.engine().pending(), Request::Version);
        QCOMPARE(f.control<QLabel>("lb_F")->text(), u"模块版本号："_s);
        f.tickAt(300);
        QVERIFY(f.engine().completed().isEmpty());
        f.tickAt(600);
        QCOMPARE(f.status(), u"版本读取失败，模块没有响应(点击红色问号查看硬件连接示意图)"_s);
        QVERIFY(!f.quest()->isHidden());
        QCOMPARE(f.boxes.size(), 1);
    }

    void sentCommandsFinishAtTheNextTick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("factory reset") << "btn6"
                                       << "恢复出厂设置发出，请查看返回信息";
        QTest::newRow("send") << "btn_Sand"
                              << "自定义设置发出，请查看返回信息";
    }

    void sentCommandsFinishAtTheNextTick()
    {
        QFETCH(QString, button);
        Engine f({u"--silent"_s});
        f.click(button.toLatin1().constData());
        // The click must have started a request, or the empty state after the tick would prove
        // nothing.
        QVERIFY(f.engine().pending().has_value());
        f.tickAt(100);
        QTEST(f.status(), "message");
        // The module is silent, yet one tick ends the request: these commands wait for no reply
        // and so cannot time out or show the question mark.
        QCOMPARE(f.engine().pending(), std::nullopt);
        QVERIFY(f.quest()->isHidden());
    }

    void statusClearsTwentyTicksAfterItWasFirstSeen()
    {
        Engine f;
        f.window().setStatusMessage(u"x"_s);
        // Tick 1 sees the text first and twenty more have to pass, so it is still there after tick
        // 20 and goes at tick 21, time 2100.
        for (int tick = 1; tick <= 20; ++tick) {
            if (tick == 10)
                f.window().setStatusMessage(u"x"_s); // the same text again: no new count
            f.tickAt(100 * tick);
        }
        QCOMPARE(f.status(), u"x"_s);
        f.tickAt(2100);
        QCOMPARE(f.status(), QString());
    }

    void automaticSendsPaceAndPause()
    {
        Engine f({u"--silent"_s});
        f.control<QLineEdit>("eCmd_1")->setText(u"AA 5D"_s);
        f.now = 0;
        f.control<QCheckBox>("chk_Auto")->click();
        for (qint64 time = 100; time <= 1000; time += 100)
            f.tickAt(time);
        // A send needs more than 1000 ms since the last start: 1000 is not enough, 1100 is.
        // Counting again from 1100, the tick at 2100 is exactly 1000 later and the second send
        // waits for 2200.
        QCOMPARE(f.sendLines(), 0);
        f.tickAt(1100);
        QCOMPARE(f.sendLines(), 1);
        for (qint64 time = 1200; time <= 2200; time += 100)
            f.tickAt(time);
        QCOMPARE(f.sendLines(), 2);

        // A failed query shows the question mark, which holds automatic sending.
        f.click("btn2");
        // The query starts at 2200 and times out at 2800, when its age is 600. That is before the
        // next automatic send could be due at 3300, so the mark is already there to hold it.
        for (qint64 time = 2300; time <= 5000; time += 100)
            f.tickAt(time);
        QVERIFY(!f.quest()->isHidden());
        QCOMPARE(f.sendLines(), 3); // the query's own line only
        // Two automatic sends of two bytes each and one query frame of 18 make 22 bytes.
        QTRY_COMPARE(f.module.received().size(), qsizetype(2 * 2 + 18));
    }

    // An adapter that vanishes stops automatic sending and is reported once. A port the program
    // closed itself keeps the sends going, each failing with the port's own error.
    void automaticSendingAfterThePortIsGone_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::newRow("adapter unplugged") << true;
        QTest::newRow("closed by the program") << false;
    }

    void automaticSendingAfterThePortIsGone()
    {
        QFETCH(bool, unplugged);
        Engine f;
        f.control<QLineEdit>("eCmd_1")->setText(kVersionFrame.toString());
        f.control<QCheckBox>("chk_Auto")->click();
        f.tickAt(1001);
        QCOMPARE(f.sendLines(), 1);
        if (unplugged)
            f.module.vanish();
        else
            f.window().comPort().close();
        QTRY_VERIFY(!f.window().comPort().connected());
        for (qint64 time = 1100; time <= 9100; time += 100)
            f.tickAt(time);

        auto* autoSend = f.control<QCheckBox>("chk_Auto");
        if (unplugged) {
            QCOMPARE(f.boxes.size(), 1);
            QCOMPARE(f.boxes.first().text, u"Com port COM1 lost"_s);
            QVERIFY(!autoSend->isChecked());
            QVERIFY(f.control<QPushButton>("btn_Sand")->isEnabled());
        } else {
            // With one try every 1100 ms, seven would fit between 2100 and 8700; the test asks for
            // at least six, each with its own box.
            QVERIFY(f.boxes.size() >= 6);
            QCOMPARE(f.boxes.last().text, u"Port Not Open"_s);
            QVERIFY(autoSend->isChecked());
        }
        // Failed sends leave no line in the traffic view, so the count stays at the one made
        // before the port went.
        QCOMPARE(f.sendLines(), 1);
    }

    void logShowsABoundedAccumulatorUnderAStream()
    {
        Engine f({u"--stream"_s, u"3840"_s}, "True");
        // No tick runs in this test, so nothing completes or empties the buffer and the received
        // bytes keep piling up.
        QTRY_VERIFY_WITH_TIMEOUT(f.window().session().rxTotal() > 1000, 5000);
        const QStringList lines = f.window().state().pub_LogList.lines();
        const QStringList received = lines.filter(u"    收到"_s);
        QVERIFY(received.size() > 1000);
        // Past a frame's worth a byte's line names the byte alone: the stream is in the log once.
        const QString pastAFrame = u",形成接收命令行:…"_s;
        // A line that still carries the buffer may have at most 81 characters, 54 of them for the
        // eighteen bytes of a frame at three characters each.
        for (const QString& line : received)
            QVERIFY2(line.endsWith(pastAFrame) || line.size() <= 9 + 6 + 3 + 9 + 54,
                     qPrintable(line));
        QVERIFY(received.last().endsWith(pastAFrame));
        QVERIFY(lines.filter(u"接收到数据量达到：("_s).size() >= 1);
    }

    void questionMarkSteps()
    {
        QCOMPARE(nextQuestLeft(192), 194);
        QCOMPARE(nextQuestLeft(196), 192);
        // A position outside the cycle of 192, 194 and 196 is left where it is.
        QCOMPARE(nextQuestLeft(100), 100);
    }
};

QTEST_MAIN(TestPollTick)
#include "tst_poll_tick.moc"
