/*
 * Builds the main window in a Fixture and checks its traffic group: where the controls sit and
 * what they say, how the frame fields treat typed and pasted text, how the traffic view follows
 * new lines, and how it is saved to DataSave.txt. The tests that need a window build their own
 * Fixture, so text and files left by one do not reach the next. Failures meant for the operator
 * arrive in the fixture's boxes list, where the tests read them.
 */
#include "MainWindowFixture.h"
#include "app/FrameRuler.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "common/SystemError.h"
#include "protocol/CommandFrame.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ModuleType.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <cerrno>

using namespace Qt::StringLiterals;

class TestDataList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Quilmar"_s); }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // The rows below stream narrow literals into QString columns; Qt Test converts them from
        // UTF-8, so the Chinese hints compare correctly.
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");
        const QString frameHint = u"双击查看命令字解析说明"_s;
        QTest::newRow("ruler") << "img1" << QRect(96, 9, 425, 16) << "" << true;
        QTest::newRow("sent command") << "eCmd_1" << QRect(96, 25, 473, 24) << frameHint << true;
        QTest::newRow("reply") << "eCmd_2" << QRect(96, 57, 473, 24) << frameHint << true;
        // This check box and the send button are expected to be disabled in a window nobody has
        // used yet, while saving and the view are available from the start.
        QTest::newRow("automatic") << "chk_Auto" << QRect(581, 24, 51, 17)
                                   << "启动定时发送每秒重复发一次设置指令" << false;
        QTest::newRow("send") << "btn_Sand" << QRect(640, 16, 49, 33) << "向模块发送左侧命令字"
                              << false;
        QTest::newRow("save") << "btn5" << QRect(640, 56, 49, 33) << "收发信息保存到文本文件"
                              << true;
        QTest::newRow("traffic view") << "mmo1" << QRect(8, 104, 689, 225) << "" << true;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        Fixture f;
        auto* control = f.window().findChild<QWidget*>(name);
        // Stops the row when the name is not found, before the pointer is used below.
        QVERIFY(control);
        // QWidget::geometry() is relative to the parent, so the rectangles in the table hold only
        // while the control sits directly in this group.
        QCOMPARE(control->parentWidget()->objectName(), u"grp_MMO"_s);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->toolTip(), hint);
        QCOMPARE(control->isEnabled(), enabled);
    }

    void captionsAndFonts()
    {
        Fixture f;
        QCOMPARE(f.control<QLabel>("lb_7")->text(), u"发出命令:"_s);
        QCOMPARE(f.control<QLabel>("lb_7")->pos(), QPoint(16, 33));
        QCOMPARE(f.control<QLabel>("lb_8")->text(), u"返回消息:"_s);
        QCOMPARE(f.control<QLabel>("lb_8")->pos(), QPoint(16, 65));
        QCOMPARE(f.control<QCheckBox>("chk_Auto")->text(), u"自动"_s);
        QCOMPARE(f.control<QCheckBox>("chk_Auto")->font().pixelSize(), 14);
        QCOMPARE(f.control<QPushButton>("btn_Sand")->text(), u"发送"_s);
        QCOMPARE(f.control<QPushButton>("btn5")->text(), u"保存"_s);

        TrafficView* view = f.window().trafficView();
        QCOMPARE(view->font().pixelSize(), 14);
        QVERIFY(view->toPlainText().isEmpty()); // the design text is gone
        // The operator may type into the view; saveWritesTheViewAndSaysWhere() relies on such text
        // being saved too.
        QVERIFY(!view->isReadOnly());
        QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // With both scroll bars hidden, the view itself has to bring new lines into sight, which
        // appendedLinesComeIntoView() checks.
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // The tables the window names values from are constants, there from the start.
    void valueNameTablesAreThereFromTheStart()
    {
        QCOMPARE(ModuleType::powerNames().size(), 15);
        QCOMPARE(ModuleType::powerNamesB().size(), 5);
        QCOMPARE(moduleSpeedNames().size(), 7);
    }

    void frameFieldsTurnLettersIntoUpperCase()
    {
        Fixture f;
        f.window().show();
        for (const char* name : {"eCmd_1", "eCmd_2"}) {
            auto* field = f.control<QLineEdit>(name);
            field->setFocus();
            QTest::keyClicks(field, u"aa 5c"_s);
            QCOMPARE(field->text(), u"AA 5C"_s);
            // Forty times three characters is 120, typed after the five already there, so the
            // field must hold 125.
            const QString longText = QString(u"ab "_s).repeated(40);
            QTest::keyClicks(field, longText);
            QCOMPARE(field->text().size(), 5 + longText.size()); // no length limit
            QApplication::clipboard()->setText(u"aa 5d"_s);
            // Pasting does not pass through single key presses, so the upper-case rule is checked
            // for it separately. With everything selected, the paste replaces the long text.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), u"AA 5D"_s);
        }
    }

    // Each ruler number stands over the middle of its hex pair as the field shows a frame.
    void rulerNumbersStandOverTheirPairs()
    {
        Fixture f;
        f.window().show();
        auto* field = f.control<QLineEdit>("eCmd_1");
        field->setText(kFactoryResetFrame.toString());
        // setText() leaves the cursor at the end, which can scroll a long frame to the left; going
        // back to 0 shows the first pair at the left edge again.
        field->setCursorPosition(0);
        for (int number = 1; number <= 18; ++number) {
            const QPoint centre(pairCentre(*field, number), field->height() / 2);
            // A pair takes two characters and a blank, so pair n starts at 3 * (n - 1) and the gap
            // between its digits is one further: 1 for the first pair, 52 for the eighteenth.
            QCOMPARE(field->cursorPositionAt(centre), 3 * (number - 1) + 1);
        }
        QCOMPARE(f.control<QLabel>("img1")->pixmap().size(), QSize(425, 16));
    }

    void appendedLinesComeIntoView()
    {
        Fixture f;
        f.window().show();
        TrafficView* view = f.window().trafficView();
        for (int i = 0; i < 60; ++i)
            view->addSendLine(kQueryFrame);
        view->addReceiveLine(u"01 02 03 "_s);
        view->addRingLine();
        // 60 sent lines, one received and one ring make 62 blocks, so neither the first line nor
        // the last leaves an empty block behind.
        QCOMPARE(view->blockCount(), 62);
        QVERIFY(view->document()->lastBlock().text() == u"Ring"_s);
        QVERIFY(view->textCursor().atEnd());
        // Lets pending layout and scrolling finish before the cursor's rectangle is compared with
        // the visible area.
        QApplication::processEvents();
        QVERIFY(view->viewport()->rect().contains(view->cursorRect()));
        // Blocks count from 0: 0 to 59 are the sent lines, 60 the received one and 61 the ring.
        // The blank after the last byte is kept.
        QVERIFY(view->document()->findBlockByNumber(60).text().endsWith(u"█Rec:01 02 03 "_s));

        view->moveCursor(QTextCursor::Start); // the operator clicked into an old line
        // Cursor and scroll position are both moved to the top, so the next line must go to the
        // end of the document and not to where the cursor stands.
        view->verticalScrollBar()->setValue(0);
        view->addRingLine();
        QVERIFY(view->textCursor().atEnd());
        QApplication::processEvents();
        QVERIFY(view->viewport()->rect().contains(view->cursorRect()));
    }

    void saveWritesTheViewAndSaysWhere()
    {
        Fixture f;
        f.window().show();
        TrafficView* view = f.window().trafficView();
        view->addSendLine(kVersionFrame);
        view->moveCursor(QTextCursor::End);
        // The leading line feed starts a new block, so the typed word becomes a line of its own
        // after the sent frame.
        view->insertPlainText(u"\ntyped"_s);
        QTest::mouseClick(f.control<QPushButton>("btn5"), Qt::LeftButton);

        // The file name is appended without a separator, so pub_ExePath has to end with one.
        const QString path = f.window().state().pub_ExePath + u"DataSave.txt";
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Only the end is compared, which leaves open what stands before " Send:". The view's line
        // feeds are written as CR LF, and the last line gets one as well.
        QVERIFY(
            content.endsWith(QByteArray(" Send:" + kVersionFrame.toLatin1() + "\r\ntyped\r\n")));
        QCOMPARE(f.window().statusBar()->panelText(TF_NV_80A::kStatusPanel),
                 u"数据已经保存在："_s + path);
        QVERIFY(f.boxes.isEmpty());
    }

    void saveThatFailsIsReportedAndChangesNothing()
    {
        Fixture f;
        f.window().show();
        // A folder with the file's name makes opening it for writing fail with EISDIR, whatever
        // rights the user running the test has.
        QVERIFY(QDir().mkpath(f.dir.filePath(u"DataSave.txt"_s)));
        f.window().setStatusMessage(u"earlier"_s);
        f.window().trafficView()->addRingLine();
        QTest::mouseClick(f.control<QPushButton>("btn5"), Qt::LeftButton);
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.at(0).text, u"Cannot create file "_s + f.window().state().pub_ExePath +
                                         u"DataSave.txt: " + systemErrorText(EISDIR));
        // The earlier message must survive, as a failed save may not claim a new path in the
        // status panel.
        QCOMPARE(f.window().statusBar()->panelText(TF_NV_80A::kStatusPanel), u"earlier"_s);
        QCOMPARE(f.window().trafficView()->toPlainText(), u"Ring"_s);
    }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestDataList)
#include "tst_data_list.moc"
