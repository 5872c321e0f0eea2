// The real window and the real port layer on a pseudo-terminal, with the virtual module at the
// other end: what the operator sees for each request.
#include "PseudoTerminal.h"
#include "VirtualModuleProcess.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <thread>

#include "MainWindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the window through its named widgets against a module running as a process of its own,
// and checks what comes back in the labels, status panels, traffic pane and message boxes. A test
// sets up the settings text and port mapping, shows the window, presses btn_OpenPort and then acts
// on the controls. Replies arrive while the event loop runs, so results that depend on the module
// are polled with the QTRY macros, while what a click does before it returns is compared directly.
// Where the module's received bytes are read too, a test covers both what the operator sees and
// what went over the line.
QByteArray settingsNaming(const QString& port)
{
    return "[POPSetup]\r\nPort=" + port.toLocal8Bit() + "\r\nDebug=False\r\nHardwareMode=0\r\n";
}

// A window whose settings file names COM1, the one device of its machine.
struct Connected : Fixture {
    // The order matters: the Fixture base comes first, then the module, whose device path the body
    // needs, and the options are filled in before the first call of window(). By the time a test
    // body begins, btn_OpenPort has been pressed once.
    explicit Connected(const QStringList& moduleArguments = {},
                       std::optional<ModuleType> type = std::nullopt)
        : Fixture(settingsNaming(u"COM1"_s), true)
        , module(moduleArguments)
    {
        options.startModeType = type;
        // The place in the list gives the COM number, so the single device here is COM1, the name
        // the settings use.
        options.portMapping = std::make_shared<FixedPortMapping>(QStringList{module.device()});
        window().show();
        click("btn_OpenPort");
    }

    void click(const char* button)
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }
    QString status() { return window().statusBar()->panelText(TF_NV_80A::kStatusPanel); }
    // An empty view still splits into one empty string, so first() and last() have an element to
    // return.
    QStringList trafficLines() { return window().trafficView()->toPlainText().split(u'\n'); }

    // As a member it is destroyed before the Fixture base, so the module goes away while the
    // fixture still exists.
    VirtualModuleProcess module;
};

// The texts in the order module ID, network ID, power, baud rate, channel, each with its caption,
// so one comparison covers a whole reply.
QStringList readBack(Connected& f)
{
    return {f.text("lb_A"), f.text("lb_B"), f.text("lb_C"), f.text("lb_D"), f.text("lb_E")};
}

} // namespace

class TestLinkEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Quilmar"_s); }

    void opensThePortTheSettingsFileNames()
    {
        Connected f;
        QVERIFY(f.window().comPort().connected());
        QCOMPARE(f.status(), u"配置文件中保存的端口COM1已经成功打开"_s);
        QCOMPARE(f.window().statusBar()->panelText(1), u"COM1"_s);
        for (const char* control : {"btn2", "btn3", "btn6", "btn_Sand", "btn5", "chk_Auto"})
            QVERIFY(f.control<QWidget>(control)->isEnabled());
        QTRY_COMPARE(f.text("LB_1"), u"COM1 已经打开"_s);
        // The port came from the settings, so no search has filled the list.
        QCOMPARE(f.control<QListWidget>("lst1")->count(), 0);
    }

    void aDevicePathIsShownWithoutItsFolderBesideTheList()
    {
        VirtualModuleProcess module;
        // No mapping is set here: the settings carry the device path itself instead of a COM name.
        Fixture f(settingsNaming(module.device()), true);
        f.window().show();
        QTest::mouseClick(f.control<QPushButton>("btn_OpenPort"), Qt::LeftButton);
        const auto* label = f.control<QLabel>("LB_1");
        // mid(5) drops the five characters of "/dev/", so "/dev/pts/3" would be shown as "pts/3".
        // The status panel below keeps the full path.
        QTRY_COMPARE(label->text(), module.device().mid(5) + u" 已经打开"_s);
        QVERIFY(label->geometry().right() < label->parentWidget()->width());
        QCOMPARE(f.window().statusBar()->panelText(1), module.device());
    }

    void queryIsDecodedIntoTheReadBackLabels()
    {
        Connected f;
        f.click("btn2");
        // Compared without waiting: the click itself puts the frame in the field, before any reply
        // can be handled.
        QCOMPARE(f.control<QLineEdit>("eCmd_1")->text(), kQueryFrame.toString());
        QTRY_COMPARE(f.status(), u"查询完成."_s);
        // Read from the reply below, two bytes to a value after AA 5C: 0000 and 0000 are the IDs,
        // 0000 the power, 0004 the baud rate code and 0064 the channel, whose digits are shown as
        // they stand.
        QCOMPARE(readBack(f),
                 (QStringList{u"模块ID:0000"_s, u"组网ID:0000"_s, u"RF Power:00(6dbm)"_s,
                              u"波特率:04(9600bps)"_s, u"RF信道:64"_s}));
        const QString reply = u"AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 80 "_s;
        QCOMPARE(f.control<QLineEdit>("eCmd_2")->text(), reply);
        QVERIFY(f.trafficLines().first().endsWith(u" Send:"_s + kQueryFrame));
        QVERIFY(f.trafficLines().last().endsWith(u"█Rec:"_s + reply));
        // No wait is needed, as the module has answered the query and so must have read it.
        QCOMPARE(f.module.received(), HexTextToBytes(withoutBlanks(kQueryFrame)));
        // The same number as the bytes of the reply above.
        QCOMPARE(f.window().statusBar()->panelText(4), u"18"_s);
    }

    // The power a module reads back is named from its own type's table.
    void readBackNamesThePowerOfTheType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("power"); // the frame's BCD byte
        QTest::addColumn<QString>("label");
        // The first three rows send the same byte, 03, under three types and expect three
        // different powers, so a lookup in the wrong table shows up. The last two use the first
        // code beyond a table: five entries end at 04 and fifteen at 14, so 05 and 15 give the
        // error text.
        QTest::newRow("NV_80A 03") << "NV_80A" << 0x03 << "RF Power:03(8dbm)";
        QTest::newRow("ARV_B 03") << "ARV_B" << 0x03 << "RF Power:03(-2dbm)";
        QTest::newRow("ARV_A 03") << "ARV_A" << 0x03 << "RF Power:03(-7dBm)";
        QTest::newRow("ARV_A 30, past ARV_B's five") << "ARV_A" << 0x30 << "RF Power:30(20dBm)";
        QTest::newRow("ARV_B 05, past its five") << "ARV_B" << 0x05 << "RF Power:05(返回参数错误)";
        QTest::newRow("NV_80A 15, past its fifteen")
            << "NV_80A" << 0x15 << "RF Power:15(返回参数错误)";
    }

    void readBackNamesThePowerOfTheType()
    {
        QFETCH(QString, type);
        QFETCH(int, power);
        Connected f({}, ModuleType(type));
        CommandFrame set(FrameCommand::Set);
        // Only the power varies between rows; speed and channel are fixed values that complete the
        // frame.
        set.setField(FrameField::Power, quint16(power));
        set.setField(FrameField::ModuleSpeed, 0x04);
        set.setField(FrameField::Channel, 0x21);
        set.seal();
        auto* field = f.control<QLineEdit>("eCmd_1");
        field->setText(set.text());
        f.click("btn_Sand");
        // AA 5B opens the confirmation of a setting, AA 5C the answer to a query. Waiting for the
        // first keeps the query from going out before the module has taken the new power.
        QTRY_VERIFY(f.control<QLineEdit>("eCmd_2")->text().startsWith(u"AA 5B"_s));
        f.click("btn2");
        QTRY_COMPARE(f.status(), u"查询完成."_s);
        QTEST(f.text("lb_C"), "label");
    }

    void versionIsDecoded()
    {
        Connected f({u"--version-bytes"_s, u"021000"_s});
        f.click("btn3");
        QTRY_COMPARE(f.status(), u"读取模块版本完成."_s);
        // The digits 021000 handed to the module appear as 2.100, without the leading zero.
        QCOMPARE(f.text("lb_F"), u"模块版本号：2.100"_s);
    }

    void factoryResetAndSendWriteExactlyTheirBytes()
    {
        Connected f;
        f.click("btn6");
        QTRY_COMPARE(f.status(), u"恢复出厂设置发出，请查看返回信息"_s);
        // Only the caption is left, with no ID after it.
        QCOMPARE(f.text("lb_A"), u"模块ID:"_s);
        QTRY_COMPARE(f.module.received(), HexTextToBytes(withoutBlanks(kFactoryResetFrame)));
        QTRY_VERIFY(f.control<QLineEdit>("eCmd_2")->text().startsWith(u"AA 5B"_s)); // confirmed

        auto* field = f.control<QLineEdit>("eCmd_1");
        field->clear();
        // Typed key by key in lower case; the traffic line checked below shows the same bytes in
        // upper case.
        QTest::keyClicks(field, u"aa 5a 12 34 56 78 00 03 00 05 00 21 00 0a bc 12 00 1a"_s);
        f.click("btn_Sand");
        QTRY_COMPARE(f.status(), u"自定义设置发出，请查看返回信息"_s);
        QCOMPARE(f.trafficLines().filter(u"Send:AA 5A 12 34 56 78"_s).size(), 1);
        // mid(18) skips the 18 bytes of the factory reset frame already received, leaving just
        // what the second send wrote. Until more arrives it is empty, and the comparison is tried
        // again.
        QTRY_COMPARE(f.module.received().mid(18),
                     QByteArray::fromHex("AA5A12345678000300050021000ABC12001A"));
        // The ID digits 12 34 are part of the check because the field may still hold the reset's
        // confirmation, which also begins with AA 5B.
        QTRY_VERIFY(f.control<QLineEdit>("eCmd_2")->text().startsWith(u"AA 5B 12 34"_s));

        // The module keeps what it was set to.
        f.click("btn2");
        QTRY_COMPARE(f.status(), u"查询完成."_s);
        // These are the values typed above: 1234, 5678, then 0003, 0005 and 0021 for power, baud
        // rate and channel.
        QCOMPARE(readBack(f),
                 (QStringList{u"模块ID:1234"_s, u"组网ID:5678"_s, u"RF Power:03(-2dbm)"_s,
                              u"波特率:05(19200bps)"_s, u"RF信道:21"_s}));
    }

    // When it fails is the fake-clock engine tests' business; here, what the operator sees.
    void silentModuleFails()
    {
        Connected f({u"--silent"_s});
        f.click("btn2");
        QTRY_VERIFY_WITH_TIMEOUT(f.control<QLabel>("lb_Quest")->isVisible(), 5000);
        QCOMPARE(f.status(), u"查询失败，模块没有响应(点击红色问号查看硬件连接示意图)"_s);
        // A bare caption shows that no ID was decoded.
        QCOMPARE(f.text("lb_A"), u"模块ID:"_s);
    }

    void lateReplyIsShownButNotDecoded()
    {
        Connected f({u"--delay"_s, u"900"_s});
        f.click("btn2");
        // The failure mark has to appear first: it shows that the query was given up before the
        // reply, held back by 900, came in. Only then does the wait for eCmd_2 test a late reply.
        QTRY_VERIFY(f.control<QLabel>("lb_Quest")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!f.control<QLineEdit>("eCmd_2")->text().isEmpty(), 2000);
        QVERIFY(f.trafficLines().last().contains(u"█Rec:AA 5C"_s));
        QCOMPARE(f.text("lb_A"), u"模块ID:"_s);
        // The late reply does not take back the failure already shown.
        QVERIFY(f.control<QLabel>("lb_Quest")->isVisible());
    }

    // The pace is proven on the fake clock; here, that repeated sends reach the module.
    void automaticSendingRepeats()
    {
        Connected f;
        f.control<QLineEdit>("eCmd_1")->setText(kVersionFrame.toString());
        f.control<QCheckBox>("chk_Auto")->click();
        QVERIFY(!f.control<QPushButton>("btn_Sand")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(f.trafficLines().filter(u" Send:"_s).size() >= 2, 10000);
        f.control<QCheckBox>("chk_Auto")->click();
        QVERIFY(f.control<QPushButton>("btn_Sand")->isEnabled());
        // Counted after the box is unticked, so the number no longer grows while the module
        // catches up. Three sends, for example, must end as 54 bytes.
        const qsizetype sends = f.trafficLines().filter(u" Send:"_s).size();
        QTRY_COMPARE(f.module.received().size(), sends * 18);
        QCOMPARE(f.module.received(), HexTextToBytes(withoutBlanks(kVersionFrame)).repeated(sends));
    }

    void vanishingAdapterIsReportedOnce()
    {
        Connected f;
        f.module.vanish();
        QTRY_VERIFY(!f.window().comPort().connected());
        // Time for a second report to turn up, which the count of one box would then catch.
        QTest::qWait(300);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().text, u"Com port COM1 lost"_s);
        QTRY_COMPARE(f.text("LB_1"), u"端口未打开"_s);
        f.click("btn2"); // the controls stay enabled; the request fails with the port's error
        QCOMPARE(f.boxes.size(), 2);
        QCOMPARE(f.boxes.last().text, u"Port Not Open"_s);
        // btn2 fills this field when the port is open; here the request failed before its frame
        // was shown.
        QCOMPARE(f.control<QLineEdit>("eCmd_1")->text(), QString());
    }

    // The adapter pulled out while a long frame waits for the line: one report, and the send
    // stops where the frame could not be written.
    void adapterLostInTheMiddleOfAWriteIsReportedOnce()
    {
        // A bare line with no module behind it, so nothing reads what the window writes. Declared
        // before the fixture, it also outlives the window.
        PseudoTerminal line;
        Fixture f(settingsNaming(u"COM1"_s), true);
        f.options.portMapping = std::make_shared<FixedPortMapping>(QStringList{line.device});
        f.window().show();
        QTest::mouseClick(f.control<QPushButton>("btn_OpenPort"), Qt::LeftButton);
        QVERIFY(f.window().comPort().connected());
        // More than the line holds while nobody reads it: the write has to wait.
        f.control<QLineEdit>("eCmd_1")->setText(u"55"_s.repeated(64 * 1024));
        // The click below does not return while the write is waiting, so the hang-up must come
        // from another thread; the 200 ms let the write start and fill the line first. No check
        // that can return early may stand between here and join(): destroying a thread that is
        // still joinable ends the program.
        std::thread unplug([&line] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            line.hangUp();
        });
        QTest::mouseClick(f.control<QPushButton>("btn_Sand"), Qt::LeftButton);
        unplug.join();
        QTRY_VERIFY(!f.window().comPort().connected());
        QTest::qWait(200);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().text, u"Com port COM1 lost"_s);
        // A send that was cut short leaves no line in the traffic view.
        QVERIFY(f.window().trafficView()->toPlainText().isEmpty());
    }

    void searchFindsTheMachinesPorts()
    {
        VirtualModuleProcess first;
        VirtualModuleProcess second;

        // Without a port in the settings, the button searches the mapping instead. The three
        // windows cover a search that finds none, one and two ports.
        Fixture none;
        none.options.portMapping = std::make_shared<FixedPortMapping>(QStringList{});
        none.window().show();
        QTest::mouseClick(none.control<QPushButton>("btn_OpenPort"), Qt::LeftButton);
        QCOMPARE(none.window().statusBar()->panelText(5), u"当前机器无端口可用."_s);

        Fixture one;
        one.options.portMapping = std::make_shared<FixedPortMapping>(QStringList{first.device()});
        one.window().show();
        QTest::mouseClick(one.control<QPushButton>("btn_OpenPort"), Qt::LeftButton);
        QCOMPARE(one.window().statusBar()->panelText(5),
                 u"当前机器只有一个端口COM1可用，已经成功打开端口"_s);
        QVERIFY(one.window().comPort().connected());
        auto* oneList = one.control<QListWidget>("lst1");
        QCOMPARE(oneList->count(), 1);
        // The port was opened without a choice by the operator, and the list does not pretend
        // there was one.
        QVERIFY(!oneList->item(0)->isSelected());
        QVERIFY(oneList->item(0)->toolTip().startsWith(first.device()));
        // This window lives until the end of the test and would otherwise keep holding the first
        // device, which the next window lists again.
        one.window().comPort().close();

        Fixture several;
        several.options.portMapping =
            std::make_shared<FixedPortMapping>(QStringList{first.device(), second.device()});
        several.window().show();
        auto* open = several.control<QPushButton>("btn_OpenPort");
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(several.window().statusBar()->panelText(5),
                 u"当前机器上有多个可用的COM口，请选择需要打开的端口后重新【打开端口】"_s);
        // With two ports found nothing is opened; the bold button and its tooltip ask for a choice
        // and a second press.
        QVERIFY(open->font().bold());
        QCOMPARE(open->toolTip(), u"已找到多个COM口，请先进行COM口选择然后再次【打开端口】"_s);
        QVERIFY(!several.window().comPort().connected());
        auto* list = several.control<QListWidget>("lst1");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), u"COM2"_s);

        // Row 1 is the second device, hence COM2 in the checks after the press.
        list->setCurrentRow(1);
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(several.window().statusBar()->panelText(5), u"选中的端口COM2已经成功打开"_s);
        QVERIFY(!open->font().bold());
        QCOMPARE(several.window().statusBar()->panelText(1), u"COM2"_s);
        QVERIFY(several.boxes.isEmpty());
    }

    void doubleClickOnTheListWithoutAChoiceIsAnError()
    {
        Fixture f;
        f.options.portMapping = std::make_shared<FixedPortMapping>(QStringList{});
        f.window().show();
        auto* list = f.control<QListWidget>("lst1");
        // An item view takes its mouse events on the viewport. With an empty list there is no
        // current row, which Qt reports as -1, the index named in the message.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().text, u"List index out of bounds (-1)"_s);
    }

    // A port that is there but may not be opened is named with what to do, not taken for none.
    void searchNamesPortsThatRefuse()
    {
        // Even root may not open a read-only kernel setting for writing: a port the user may not
        // open, on any machine.
        const QString refusing = u"/proc/sys/kernel/osrelease"_s;
        Fixture f;
        // As the first entry the path goes by the name COM1, which is how the message below refers
        // to it.
        f.options.portMapping = std::make_shared<FixedPortMapping>(QStringList{refusing});
        f.window().show();
        QTest::mouseClick(f.control<QPushButton>("btn_OpenPort"), Qt::LeftButton);
        QCOMPARE(f.window().statusBar()->panelText(5),
                 u"当前机器无端口可用. COM1无权限，需加入 dialout 组"_s);
        QVERIFY(f.window().statusBar()->panel(5)->toolTip().contains(u"dialout"_s));
        QVERIFY(!f.window().comPort().connected());
    }

    void configuredPortThatFailsSaysSo()
    {
        // The mapping is empty, so no device stands behind COM7.
        Fixture f(settingsNaming(u"COM7"_s), true);
        f.options.portMapping = std::make_shared<FixedPortMapping>(QStringList{});
        f.window().show();
        QTest::mouseClick(f.control<QPushButton>("btn_OpenPort"), Qt::LeftButton);
        QCOMPARE(f.window().statusBar()->panelText(5),
                 u"配置文件中指定的端口COM7无法打开，请删除配置文件中端口设置重新打开（不存在）"_s);
        // Cut at the bar's edge, the whole text and the system's reason, as quilmar-cli gives
        // it, are where the pointer rests on the message.
        const QLabel* message = f.window().statusBar()->panel(5);
        // The label holds the shortened text, while panelText() returns the whole message.
        QVERIFY(message->text().endsWith(u'…'));
        QCOMPARE(message->toolTip(), f.window().statusBar()->panelText(5) +
                                         u"\n端口COM7不存在（quilmar-cli ports 列出本机串口）"_s);
        // The request buttons stay disabled when the port never opened, unlike after a port is
        // lost, and the failure is told in the status bar without a message box.
        QVERIFY(!f.control<QPushButton>("btn2")->isEnabled());
        QVERIFY(f.boxes.isEmpty());
    }
};

QTEST_MAIN(TestLinkEndToEnd)
#include "tst_link_e2e.moc"
