#include "app/StatusPanels.h"
#include "app/TrafficView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

struct Setup : Fixture {
    explicit Setup(const QString& modeType = u"ARV_B"_s)
    {
        options.startModeType = ModuleType(modeType);
    }

    void showAndActivate()
    {
        window().show();
        QApplication::setActiveWindow(&window());
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    QString status() { return window().statusBar()->panelText(TF_NV_80A::kStatusPanel); }
    void click(const char* button)
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
};

// Clicks a picture of the chooser once it is up; nothing clicked closes it without a choice.
void answerChooserWith(const char* picture)
{
    QTimer::singleShot(0, [picture] {
        QWidget* chooser = QApplication::activeModalWidget();
        QVERIFY(chooser);
        QCOMPARE(chooser->objectName(), u"TF_ModeTypeSelect"_s);
        QCOMPARE(chooser->size(), QSize(425, 185));
        if (picture)
            QTest::mouseClick(chooser->findChild<QWidget*>(QLatin1StringView(picture)),
                              Qt::LeftButton);
        else
            chooser->close();
    });
}

} // namespace

class TestSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Quilmar"_s); }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("module ID") << "edt_NodeID" << QRect(96, 56, 65, 24) << "0000"
                                   << "模块ID仅在部分版本中有效";
        QTest::newRow("network ID") << "edt_NetID" << QRect(96, 90, 65, 24) << "0000"
                                    << "";
        QTest::newRow("channel") << "edt_XD" << QRect(96, 192, 49, 24) << "60"
                                 << "";
        QTest::newRow("user data") << "edt_UserDef" << QRect(112, 229, 57, 24) << "0000"
                                   << "(16进制双字节)";
        QTest::newRow("checksum") << "btn7" << QRect(200, 232, 97, 33) << "校验码生成"
                                  << "按照\"发出命令\"文本框前17字节生成对应的第18位校验字节";
        QTest::newRow("compose") << "btn4" << QRect(328, 232, 113, 33) << "生成命令字"
                                 << "按照各项参数设置生成命令字";
        QTest::newRow("keep") << "chk_PowerSave" << QRect(16, 32, 97, 17) << "断电后保存"
                              << "";
        QTest::newRow("power") << "cbb_Power" << QRect(96, 124, 145, 24) << ""
                               << "";
        QTest::newRow("baud") << "cbb_BaudRate" << QRect(96, 158, 145, 24) << ""
                              << "";
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        Setup f(u"X"_s); // an unknown type keeps the design look
        f.window().show();
        auto* control = f.window().findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), u"grp_Setup"_s);
        QCOMPARE(control->geometry(), geometry);
        if (!hint.isEmpty())
            QCOMPARE(control->toolTip(), hint);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            QCOMPARE(edit->text(), text);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), text);
    }

    void designStates()
    {
        Setup f(u"X"_s);
        f.window().show();
        auto* keep = f.control<QCheckBox>("chk_PowerSave");
        QVERIFY(keep->isChecked());
        QVERIFY(!keep->isEnabled());
        QCOMPARE(f.control<QLineEdit>("edt_NodeID")->maxLength(), 4);
        QCOMPARE(f.control<QLineEdit>("edt_XD")->maxLength(), 2);
        QCOMPARE(f.control<QComboBox>("cbb_Power")->count(), 15);
        QCOMPARE(f.control<QComboBox>("cbb_BaudRate")->currentText(), u"9600bps"_s);
        QCOMPARE(f.control<QLabel>("lb_14")->text(), u"(16进制单字节0~80)"_s);
        QVERIFY(f.control<QPushButton>("btn4")->isEnabled());
        QVERIFY(f.control<QPushButton>("btn7")->isEnabled());
        for (const char* picture : {"img_NV_80A", "img_ARV_A", "img_ARV_B"})
            QVERIFY(f.control<QLabel>(picture)->isHidden());
    }

    void composeFillsTheSentCommand()
    {
        Setup f;
        f.window().show();
        f.control<QLineEdit>("eCmd_2")->setText(u"AA"_s);
        f.control<QComboBox>("cbb_Power")->setCurrentIndex(3);
        f.click("btn4");
        QCOMPARE(f.control<QLineEdit>("eCmd_1")->text(),
                 u"AA 5A 00 00 00 00 00 03 00 04 00 60 00 00 00 12 00 7D"_s);
        QVERIFY(f.control<QLineEdit>("eCmd_2")->text().isEmpty());
        QCOMPARE(f.window().state().pub_CmdFields.size(), 18);
        QVERIFY(f.window().trafficView()->toPlainText().isEmpty());
    }

    void checksumToolShowsItsWorkAndReplaces()
    {
        Setup f;
        f.window().show();
        auto* sent = f.control<QLineEdit>("eCmd_1");
        sent->setText(u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 00"_s);
        f.click("btn7");
        QCOMPARE(f.window().trafficView()->toPlainText(), u"总和382\n余数126\n校验码:7E"_s);
        QCOMPARE(sent->text(), u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E"_s);
        QCOMPARE(f.status(), u"校验码已经生成,已经替换入发出命令字."_s);

        sent->setText(u"AA5A"_s);
        f.click("btn7");
        QCOMPARE(sent->text(), u"AA5A"_s);
        QCOMPARE(f.status(), u"校验码已经生成"_s);
    }

    void networkIdIsCheckedOnAClickNotOnTab()
    {
        Setup f;
        f.showAndActivate();
        auto* net = f.control<QLineEdit>("edt_NetID");
        net->setFocus();
        net->setText(u"12"_s);
        QTest::keyClick(net, Qt::Key_Tab);
        QVERIFY(f.status().isEmpty());
        QTest::mouseClick(net, Qt::LeftButton);
        QCOMPARE(f.status(), u"输入错误，【网络ID项】必须是四位的16进制"_s);
    }

    void otherFieldsAreCheckedWhenLeft()
    {
        Setup f(u"NV_80A"_s);
        f.showAndActivate();
        auto* channel = f.control<QLineEdit>("edt_XD");
        channel->setFocus();
        channel->setText(u"80"_s);
        QTest::keyClick(channel, Qt::Key_Tab);
        QCOMPARE(f.status(), u"输入错误，(NV_80A)模块【通讯信道】范围应该是0~127之间"_s);
        auto* node = f.control<QLineEdit>("edt_NodeID");
        node->setFocus();
        node->setText(u"12G"_s);
        f.control<QLineEdit>("edt_UserDef")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(f.status(), u"输入错误，【模块ID项】包含非法字符"_s);
    }

    void adaptsToTheModuleType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("channelHint");
        QTest::addColumn<bool>("baudEnabled");
        QTest::addColumn<int>("powerItems");
        QTest::addColumn<QString>("firstPower");
        QTest::newRow("ARV_B") << "ARV_B"
                               << "img_ARV_B"
                               << "(16进制单字节0x00~0x64)" << false << 5 << "0: 6dBm(默认)";
        QTest::newRow("ARV_A") << "ARV_A"
                               << "img_ARV_A"
                               << "(16进制单字节0x00~0x64)" << true << 31 << "0: -10dBm(默认)";
        QTest::newRow("NV_80A") << "NV_80A"
                                << "img_NV_80A"
                                << "(16进制单字节0x00~0x80)" << true << 15 << "0:  12dbm(默认)";
    }

    void adaptsToTheModuleType()
    {
        QFETCH(QString, type);
        QFETCH(QString, picture);
        Setup f(type);
        f.window().show();
        QVERIFY(f.window().findChild<QLabel*>(picture)->isVisible());
        QTEST(f.control<QLabel>("lb_14")->text(), "channelHint");
        auto* baud = f.control<QComboBox>("cbb_BaudRate");
        QTEST(baud->isEnabled(), "baudEnabled");
        QCOMPARE(baud->currentText(), u"9600bps"_s);
        auto* power = f.control<QComboBox>("cbb_Power");
        QTEST(int(power->count()), "powerItems");
        QTEST(power->currentText(), "firstPower");
        QCOMPARE(f.control<QLabel>("SM_ModeType")->text(), type);
        // The title keeps the type of the creation.
        QVERIFY(f.window().windowTitle().contains(u"(" + type + u")"));
    }

    void chooserDecidesAnUnsetType_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("type");
        QTest::newRow("NV_80A picture") << "img2"
                                        << "NV_80A";
        QTest::newRow("ARV_A picture") << "img1"
                                       << "ARV_A";
        QTest::newRow("closed without a choice") << ""
                                                 << "NV_80A";
    }

    void chooserDecidesAnUnsetType()
    {
        QFETCH(QString, picture);
        QFETCH(QString, type);
        Setup f(u"-"_s);
        const QByteArray name = picture.toLatin1();
        answerChooserWith(picture.isEmpty() ? nullptr : name.constData());
        f.window().show();
        QCOMPARE(f.window().state().pub_ModeType.identifier(), type);
        QCOMPARE(f.control<QLabel>("SM_ModeType")->text(), type);
        QVERIFY(f.window().windowTitle().contains(u"(-)"_s));
    }

    // The settings file's ModeType chooses the type, --type overrides it for one run, and a type
    // chosen at start is kept for the next.
    void typeFromTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("modeType"); // the key's line, empty for none
        QTest::addColumn<QString>("option");      // --type, empty for none
        QTest::addColumn<QString>("picture");     // clicked in the chooser, empty for none
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("keptLine"); // in the file after closing; empty for none
        QTest::newRow("absent") << QByteArray() << ""
                                << ""
                                << "ARV_B" << QByteArray();
        QTest::newRow("ARV_A") << QByteArray("ModeType=ARV_A") << ""
                               << ""
                               << "ARV_A" << QByteArray("ModeType=ARV_A");
        QTest::newRow("not a type") << QByteArray("ModeType=arv_a") << ""
                                    << ""
                                    << "ARV_B" << QByteArray("ModeType=arv_a");
        QTest::newRow("chosen at start, kept") << QByteArray("ModeType=-") << ""
                                               << "img1"
                                               << "ARV_A" << QByteArray("ModeType=ARV_A");
        QTest::newRow("--type over the file, not kept") << QByteArray("ModeType=ARV_A") << "NV_80A"
                                                        << ""
                                                        << "NV_80A" << QByteArray("ModeType=ARV_A");
    }

    void typeFromTheSettingsFile()
    {
        QFETCH(QByteArray, modeType);
        QFETCH(QString, option);
        QFETCH(QString, picture);
        QFETCH(QString, type);
        QFETCH(QByteArray, keptLine);
        QByteArray settings = "[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=0\r\n";
        if (!modeType.isEmpty())
            settings += modeType + "\r\n";
        Fixture f(settings, true);
        if (!option.isEmpty())
            f.options.startModeType = ModuleType(option);
        const QByteArray name = picture.toLatin1();
        if (!picture.isEmpty())
            answerChooserWith(name.constData());
        f.window().show();
        QCOMPARE(f.window().state().pub_ModeType.identifier(), type);
        QCOMPARE(f.control<QLabel>("SM_ModeType")->text(), type);
        if (picture.isEmpty())
            QVERIFY(f.window().windowTitle().contains(u"(" + type + u")"));
        f.window().close();
        f.destroyWindow();
        const QByteArray kept = f.settingsContent();
        QCOMPARE(kept.contains("ModeType"), !keptLine.isEmpty());
        if (!keptLine.isEmpty())
            QVERIFY(kept.contains(QByteArray(keptLine + "\r\n")));
        QVERIFY(f.boxes.isEmpty());
    }

    void noChooserForAKnownType()
    {
        Setup f(u"ARV_B"_s);
        f.window().show();
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
