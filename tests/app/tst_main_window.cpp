/*
 * Builds the real main window and holds its visible design and behaviour to fixed expectations:
 * geometry, captions, start states, settings file, log, stop signals, accessibility and Enter-key
 * travel. Each test makes its own Fixture, whose directory holds the settings file and the log, so
 * nothing carries over between tests. The window comes into being at the first window() call, so
 * files have to be prepared before it, and destroyWindow() comes before checks on what is written
 * at the end. Message boxes raised by the program are collected in the fixture's boxes, where
 * tests count them and compare their texts.
 */
#include "MainWindowFixture.h"
#include "app/MainWindow.h"
#include "app/RadioGroup.h"
#include "app/StartUp.h"
#include "app/StatusPanels.h"
#include "common/FileVersion.h"
#include "common/StopSignals.h"
#include "common/SystemError.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>

#include <csignal>

namespace {

// Counts the key presses a control itself receives.
class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    // Returns false so that the event goes on to the watched control; returning true would swallow
    // the key and change the behaviour under test.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A simulated key click also sends a release, which has its own event type, so one click
        // counts as one press.
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the application name is set before any
    // window is built.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Quilmar")); }

    void windowFrame()
    {
        Fixture f;
        TF_NV_80A& w = f.window();
        QCOMPARE(w.size(), QSize(882, 651));
        // Equal minimum and maximum sizes are what make the window fixed: the user cannot drag it
        // away from 882 x 651.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w.windowTitle(), u"Quilmar (ARV_B) 模块设置工具 Ver" + GetFileVersionText());
        // pixelSize() is -1 for a font set in points, so this also demands a size in pixels, which
        // the pixel geometry below relies on.
        QCOMPARE(w.font().pixelSize(), 16);
        QVERIFY(QApplication::applicationDisplayName() == QApplication::applicationName());
    }

    // Rectangles are x, y, width, height within the control's own parent, so the buttons count
    // from their group's corner. The outer rows tie up: the data-list group ends at 295 + 337 =
    // 632, where the status bar starts, and 632 + 19 = 651 is the window's height.
    void placesAndCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("port group") << "grp_tab01_Port" << QRect(3, 6, 161, 624) << "端口操作";
        QTest::newRow("read group") << "grp_Read" << QRect(168, 8, 233, 281) << "模块数据读取";
        QTest::newRow("setup group") << "grp_Setup" << QRect(408, 8, 465, 281) << "模块参数设置";
        QTest::newRow("data-list group") << "grp_MMO" << QRect(168, 295, 705, 337) << "数据列表";
        QTest::newRow("status bar") << "stat1" << QRect(0, 632, 882, 19) << "";
        QTest::newRow("open button") << "btn_OpenPort" << QRect(40, 24, 75, 41) << "打开端口";
        QTest::newRow("port list") << "lst1" << QRect(16, 104, 121, 105) << "";
        QTest::newRow("speed choice") << "rg_Port" << QRect(16, 216, 113, 169) << "波特率选择";
        QTest::newRow("adapter mode") << "rg_FlowMode" << QRect(16, 392, 113, 65) << "USB模式";
        QTest::newRow("module type") << "SM_ModeType" << QRect(40, 464, 73, 19) << "";
        QTest::newRow("query") << "btn2" << QRect(14, 32, 75, 33) << "查询设置";
        QTest::newRow("version") << "btn3" << QRect(102, 32, 75, 33) << "版本读取";
        QTest::newRow("factory reset") << "btn6" << QRect(16, 240, 169, 33) << "恢复出厂设置";
    }

    void placesAndCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        Fixture f;
        QWidget* control = f.window().findChild<QWidget*>(name);
        // findChild() gives null for an unknown name; the check leaves the test before the pointer
        // is used.
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        // Only push buttons and group boxes have their caption compared. For other controls the
        // caption column plays no part, which is why rows such as the port list can leave it
        // empty.
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QCOMPARE(group->title(), caption);
    }

    // Labels keep their design corner and grow with a wider font; their captions are the design's.
    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<QString>("caption");
        // True where the tool tip must repeat the caption; rows with false leave the tool tip
        // unchecked.
        QTest::addColumn<bool>("captionIsHint");
        QTest::newRow("port state") << "LB_1" << QPoint(16, 80) << "LB_1" << false;
        QTest::newRow("module ID") << "lb_A" << QPoint(24, 80) << "模块ID:" << true;
        QTest::newRow("network ID") << "lb_B" << QPoint(24, 104) << "组网ID:" << true;
        QTest::newRow("power") << "lb_C" << QPoint(24, 128) << "RF Power:" << true;
        QTest::newRow("baud") << "lb_D" << QPoint(24, 152) << "波特率:" << true;
        QTest::newRow("channel") << "lb_E" << QPoint(24, 176) << "RF信道:" << true;
        QTest::newRow("version") << "lb_F" << QPoint(24, 208) << "模块版本号：" << true;
        QTest::newRow("question mark") << "lb_Quest" << QPoint(192, 32) << "？" << false;
    }

    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, corner);
        QFETCH(QString, caption);
        QFETCH(bool, captionIsHint);
        Fixture f;
        auto* label = f.window().findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->pos(), corner);
        QCOMPARE(label->text(), caption);
        // The width is compared with the size hint instead of a fixed number, because the text's
        // width depends on the font found on the machine.
        QVERIFY(label->width() >= label->sizeHint().width());
        if (captionIsHint)
            QCOMPARE(label->toolTip(), caption);
    }

    void designStates()
    {
        Fixture f;
        f.window().show();
        for (const char* request : {"btn2", "btn3", "btn6"})
            QVERIFY(!f.control<QPushButton>(request)->isEnabled());
        auto* quest = f.control<QLabel>("lb_Quest");
        // Once the window is shown, isHidden() stays true only for a control hidden on its own
        // account, so the show() above is needed for this check to mean anything.
        QVERIFY(quest->isHidden());
        QCOMPARE(quest->toolTip(), QStringLiteral("点击查看问题提示"));
        QCOMPARE(quest->font().pixelSize(), 29);
        QVERIFY(quest->font().bold());

        auto* speed = f.control<RadioGroup>("rg_Port");
        // Item indexes count from 0, so index 4 is the fifth speed, 9600, the one the tool tip
        // requires for setting up a module.
        QCOMPARE(speed->itemIndex(), 4);
        QCOMPARE(speed->itemText(4), QStringLiteral("9600"));
        QCOMPARE(speed->itemText(6), QStringLiteral("38400"));
        QCOMPARE(speed->toolTip(), QStringLiteral("模块设置时，串口波特率必须9600bps"));
        QCOMPARE(f.control<RadioGroup>("rg_FlowMode")->itemIndex(), 0);
        QVERIFY(f.control<QListWidget>("lst1")->toolTip().endsWith(u"   Port=com3"));

        QList<int> widths;
        for (int i = 0; i < 6; ++i)
            widths.append(f.window().statusBar()->panel(i)->width());
        // The six widths add up to 50 + 100 + 50 + 50 + 50 + 582 = 882, the full width of the
        // window, so changing one panel means changing another.
        QCOMPARE(widths, (QList<int>{50, 100, 50, 50, 50, 582}));
    }

    void showWritesTheModuleType()
    {
        Fixture f;
        f.window().show();
        auto* type = f.control<QLabel>("SM_ModeType");
        QCOMPARE(type->text(), QStringLiteral("ARV_B"));
        QCOMPARE(type->toolTip(), QStringLiteral("当前要设置的模块类型为：【ARV_B】"));
        // The text is written at show(), and the label must keep its 73 x 19 design size
        // afterwards instead of growing with the text.
        QCOMPARE(type->size(), QSize(73, 19));
    }

    void firstStartCreatesTheSettingsFile()
    {
        Fixture f;
        f.window();
        // Compared byte for byte, so the order of the keys, the CRLF line ends and the spelling of
        // the values all count.
        QCOMPARE(f.settingsContent(),
                 QByteArray("[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=0\r\n"));
        QCOMPARE(f.window().state().pub_IniPort, QStringLiteral("-"));
        // The new file says HardwareMode=0 while the state still holds "-"; the radio group shows
        // item 0 all the same.
        QCOMPARE(f.window().state().pub_HardwareMode, QStringLiteral("-"));
        QVERIFY(!f.window().state().pub_LogList.enabled());
        QCOMPARE(f.control<QPushButton>("btn_OpenPort")->toolTip(),
                 QStringLiteral("自动搜索模式打开COM口"));
        QCOMPARE(f.control<RadioGroup>("rg_FlowMode")->itemIndex(), 0);
        // The path ends in a separator, so a file name can be appended to it directly.
        QCOMPARE(f.window().state().pub_ExePath,
                 QDir::toNativeSeparators(QDir(f.dir.path()).absolutePath() + u'/'));
        f.destroyWindow();
        // The directory is listed after the window has gone, when a log would have been written;
        // with Debug=False the settings file must be the only one.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Quilmar.ini")});
        QVERIFY(f.boxes.isEmpty());
    }

    void configuredPortAndModeB()
    {
        const QByteArray settings = "[POPSetup]\r\nPort=COM3\r\nDebug=False\r\nHardwareMode=1\r\n";
        Fixture f(settings, true);
        QCOMPARE(f.control<QPushButton>("btn_OpenPort")->toolTip(),
                 QStringLiteral("配置指定方式打开COM口"));
        QCOMPARE(f.control<RadioGroup>("rg_FlowMode")->itemIndex(), 1);
        QCOMPARE(f.window().state().pub_IniPort, QStringLiteral("COM3"));
        // Starting with a complete settings file must leave it unchanged to the last byte.
        QCOMPARE(f.settingsContent(), settings);

        // Saving an unchanged mode keeps the content as it was. After item 0 is chosen, only the
        // HardwareMode line differs, from 1 to 0, and the port and debug lines survive.
        f.window().SaveHardwareMode();
        QCOMPARE(f.settingsContent(), settings);
        f.control<RadioGroup>("rg_FlowMode")->setItemIndex(0);
        f.window().SaveHardwareMode();
        QCOMPARE(f.settingsContent(),
                 QByteArray("[POPSetup]\r\nPort=COM3\r\nDebug=False\r\nHardwareMode=0\r\n"));
    }

    void debugLogIsWrittenWhenTheWindowGoes()
    {
        // Debug is spelt "true" here and "True" in other tests; both switch the log on.
        Fixture f("[POPSetup]\r\nPort=-\r\nDebug=true\r\nHardwareMode=0\r\n", true);
        f.window().show();
        f.window().close();
        // The log is looked for only after the window is destroyed, while the fixture still keeps
        // the directory alive.
        f.destroyWindow();
        const QStringList logs =
            QDir(f.dir.path()).entryList({QStringLiteral("Log*.log")}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^Log\\d{8}-\\d{6}\\.log$"))
                    .match(logs.first())
                    .hasMatch());
        QFile file(f.dir.filePath(logs.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Two log lines, each ended by CRLF, split at the line feed into two parts plus an empty
        // one, which makes 3. The file is read without text translation, so the carriage return
        // stays at the end of each line.
        QCOMPARE(lines.size(), 3);
        // The endings are compared as raw bytes, so the log's encoding is part of the check, and
        // endsWith() leaves the start of the line open. A hex escape runs on for as long as hex
        // digits follow it, so a digit or a letter a to f must not be placed directly behind one.
        QVERIFY(
            lines.at(0).endsWith("\xa1\xef-----------------\xcf\xb5\xcd\xb3\xc6\xf4\xb6\xaf.\r"));
        QVERIFY(lines.at(1).endsWith("\xa1\xef\xcf\xb5\xcd\xb3\xb9\xd8\xb1\xd5.\r"));
        QVERIFY(f.boxes.isEmpty());
    }

    // The log's size limit comes from the settings file, the default without one.
    void logLimitIsTheSettingsFiles()
    {
        Fixture withLimit("[POPSetup]\r\nDebug=True\r\nLogLimitMB=3\r\n", true);
        // The setting is in units of 1024 * 1024 bytes: 3 gives 3145728, and the default of 64
        // gives 67108864.
        QCOMPARE(withLimit.window().state().pub_LogList.sizeLimit(), 3 * 1024 * 1024);
        Fixture without("[POPSetup]\r\nDebug=True\r\n", true);
        QCOMPARE(without.window().state().pub_LogList.sizeLimit(), 64 * 1024 * 1024);
    }

    void unwritableSettingsAreReportedAndTheWindowStillComes()
    {
        Fixture f;
        // A directory takes the place of the settings file, so opening it for writing fails with
        // EISDIR. Unlike removed write permission, this also holds when the tests run as root.
        QVERIFY(QDir().mkpath(f.settingsPath()));
        f.window();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.at(0).caption, QStringLiteral("Quilmar"));
        QCOMPARE(f.boxes.at(0).text,
                 u"Unable to write to " +
                     QDir::toNativeSeparators(
                         QDir(f.dir.path()).absoluteFilePath(QStringLiteral("Quilmar.ini"))) +
                     u": " + systemErrorText(EISDIR));
        // After the report the window goes on with the same port state and tool tip as a first
        // start.
        QCOMPARE(f.window().state().pub_IniPort, QStringLiteral("-"));
        QCOMPARE(f.control<QPushButton>("btn_OpenPort")->toolTip(),
                 QStringLiteral("自动搜索模式打开COM口"));
    }

#ifndef Q_OS_WIN // POSIX signals; Windows' console events have no raise()
    // A logout or kill while a box waits for OK: the box goes, then the window, so that the
    // program ends and writes its log instead of waiting for a click that never comes.
    void aStopSignalClosesTheWindowThroughAnOpenBox_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void aStopSignalClosesTheWindowThroughAnOpenBox()
    {
        QFETCH(int, signal);
        Fixture f;
        f.window().show();
        // The handler has to be in place before a signal is raised, since the default action of
        // all three signals is to end the process.
        StopSignals stopSignals;
        closeOnStop(stopSignals, f.window());
        bool boxEnded = false;
        // Nothing here runs until QTRY_VERIFY below turns the event loop. The box then opens its
        // own nested loop in exec(), and the inner timer fires within that loop, so the signal
        // arrives while the box is open.
        QTimer::singleShot(0, &f.window(), [&] {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Quilmar"),
                            QStringLiteral("port lost"), QMessageBox::Ok, &f.window());
            QTimer::singleShot(0, &box, [signal] { std::raise(signal); });
            box.exec();
            // Reached only once exec() has returned, so the flag proves that the box went; the
            // window's own closing is checked separately.
            boxEnded = true;
        });
        QTRY_VERIFY(boxEnded);
        QTRY_VERIFY(!f.window().isVisible());
    }
#endif

    void closingInstallsTheClosingReport()
    {
        // Debug=True is needed so that there is a log to write, and to fail with, when the window
        // goes.
        Fixture f("[POPSetup]\r\nPort=-\r\nDebug=True\r\nHardwareMode=0\r\n", true);
        f.window().show();
        QVERIFY(!f.errors.closingReportInstalled());
        f.window().close();
        QVERIFY(f.errors.closingReportInstalled());
        QVERIFY(f.boxes.isEmpty());
        // The log cannot be written now: that reaches the closing report.
        QVERIFY(QDir(f.dir.path()).removeRecursively());
        // The boxes were empty before this call, so the single box found afterwards comes from the
        // destruction and its failed log.
        f.destroyWindow();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.at(0).caption, QStringLiteral("错误"));
        QCOMPARE(f.boxes.at(0).text, QStringLiteral("系统硬件错误，关闭退出"));
    }

    // A screen reader can name every field, list and picture of the window.
    void controlsCarryAccessibleNames()
    {
        Fixture f;
        f.window().show();
        QStringList unnamed;
        const auto check = [&](QWidget* control) {
            if (control->accessibleName().isEmpty())
                unnamed.append(control->objectName());
        };
        for (QWidget* control : f.window().findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(control);
            // Labels are checked only when they show a picture, since a text label already has
            // words to be read. Missing names are gathered first, so one failure message lists
            // them all.
            if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                qobject_cast<QListWidget*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
                (label && !label->pixmap().isNull()))
                check(control);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        QCOMPARE(f.control<QLineEdit>("eCmd_1")->accessibleName(), QStringLiteral("发出命令"));
    }

    // The panels sit where they always did, inside something a screen reader knows as the status
    // bar, and the message can be read there.
    void statusBarIsAStatusBarToScreenReaders()
    {
        Fixture f;
        f.window().show();
        StatusPanels* bar = f.window().statusBar();
        QCOMPARE(bar->geometry(), QRect(0, 632, 882, 19));
        // The message panel starts at 300, the sum of the five panels before it: 50 + 100 + 50 +
        // 50 + 50.
        QCOMPARE(bar->panel(5)->geometry(), QRect(300, 0, 582, 19));
        f.window().setStatusMessage(QStringLiteral("查询完成."));

        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::StatusBar);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("查询完成."));
        QCOMPARE(reader->childCount(), 6);
        // The bar's own name is compared at once, while the panel's is polled with the event loop
        // running.
        QTRY_COMPARE(reader->child(5)->text(QAccessible::Name), QStringLiteral("查询完成."));
        // Accessible rectangles are in screen coordinates, so the panel's own rectangle, which
        // starts at 0,0, is moved by its global position before comparing.
        QCOMPARE(reader->child(5)->rect(),
                 bar->panel(5)->rect().translated(bar->panel(5)->mapToGlobal(QPoint(0, 0))));
    }

    void enterMovesAlongTheFocusOrder()
    {
        Fixture f;
        TF_NV_80A& w = f.window();
        w.show();
        // Keyboard focus exists only in an active window; without this step and the wait,
        // focusWidget() could be null when the first key is sent.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* open = f.control<QPushButton>("btn_OpenPort");
        open->setFocus();
        KeyCounter counter;
        open->installEventFilter(&counter);

        // Looks up the focused control anew at each call, so repeated calls walk on from wherever
        // the previous key left the focus.
        const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
        enter();
        QCOMPARE(counter.presses, 1); // the key still reaches the control that had the focus
        QCOMPARE(QApplication::focusWidget(), f.control<QWidget>("lst1"));
        enter();
        // A radio group is entered at its checked item: item 4 for the speed and item 0 for the
        // adapter mode, matching their start indexes.
        QCOMPARE(QApplication::focusWidget(), f.control<QWidget>("rg_Port_item4"));
        enter();
        QCOMPARE(QApplication::focusWidget(), f.control<QWidget>("rg_FlowMode_item0"));
        // The request buttons wait for an open port and "断电后保存" is never enabled: skipped;
        // so is the baud-rate list of an ARV_B. From the channel, Enter goes to "生成命令字".
        for (const char* next : {"edt_NodeID", "edt_NetID", "cbb_Power", "edt_XD", "btn4", "btn7",
                                 "edt_UserDef", "mmo1", "eCmd_1", "eCmd_2", "btn5"}) {
            enter();
            QCOMPARE(QApplication::focusWidget(), f.control<QWidget>(next));
        }
        enter(); // send and automatic stay disabled too: round to the first control
        QCOMPARE(QApplication::focusWidget(), open);

        // The same Enter from the adapter mode led to edt_NodeID above. With btn3 enabled it stops
        // there, so whether a control is skipped is decided when the key is pressed and not once
        // at start.
        f.control<QPushButton>("btn3")->setEnabled(true);
        f.control<QWidget>("rg_FlowMode_item0")->setFocus();
        enter();
        QCOMPARE(QApplication::focusWidget(), f.control<QWidget>("btn3"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
