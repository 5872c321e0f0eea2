/*
 * Follows the operator's clicks from the main window into the frame explainer, the help pages and
 * the web links, and tries the module type chooser on its own. A modal window holds up the click
 * that opens it, so whenModal() has to be called before that click. Where a modal loop is not
 * needed, the explainer and help are taken straight from the window. Addresses go to the openUrl
 * option, which the tests replace with a recorder so that no browser starts.
 */
#include "app/StatusPanels.h"
#include "app/explainer/CmdMemo.h"
#include "app/help/Help.h"
#include "app/types/ModeTypeSelect.h"
#include "protocol/CommandFrame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include "MainWindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Runs `look` on the modal window once it is up, then closes it.
void whenModal(std::function<void(QWidget*)> look)
{
    // The timer fires inside the event loop of the modal window. The lambda holds its own copy of
    // `look`, since whenModal() has returned by then. A failed check inside `look` returns from
    // `look` alone, so the window is still closed and the click can return.
    QTimer::singleShot(50, [look] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        look(modal);
        modal->close();
    });
}

// The label is looked up below the help window because object names repeat: img3 is also the store
// picture of the main window, and the chooser has its own img1 and img2.
void clickPage(TF_Help& help, const char* page, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(help.findChild<QLabel*>(QLatin1StringView(page)), button);
}

} // namespace

class TestExplainerAndHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Quilmar"_s); }

    void doubleClickOnAFrameFieldExplainsIt()
    {
        Fixture f;
        f.window().show();
        f.control<QLineEdit>("eCmd_1")->setText(kQueryFrame.toString());
        QString caption;
        QStringList results;
        QStringList bytes;
        whenModal([&](QWidget* modal) {
            caption = modal->windowTitle();
            for (int i = 0; i < 7; ++i)
                results.append(modal->findChild<QLabel*>(u"SM_"_s + QString::number(i))->text());
            for (int n = 1; n <= 18; ++n)
                bytes.append(modal->findChild<QLineEdit*>(u"eCmd_"_s + QString::number(n))->text());
            QCOMPARE(modal->findChild<QLineEdit*>(u"edt_CMD"_s)->text(), kQueryFrame.toString());
            QCOMPARE(modal->size(), QSize(541, 547));
        });
        // Returns once the explainer has been closed, so the values collected by the lambda are
        // complete below.
        QTest::mouseDClick(f.control<QLineEdit>("eCmd_1"), Qt::LeftButton);
        QCOMPARE(caption, u"（ARV_B）模块 命令字解析"_s);
        QCOMPARE(results.first(), u"查询"_s);
        QCOMPARE(results.at(4), u"波特率固定9600bps)"_s);
        // The eighteen byte fields, joined with blanks, must give back the whole frame.
        QCOMPARE(bytes.join(u' '), kQueryFrame.toString());

        // The reply field too, recomputed from scratch.
        f.control<QLineEdit>("eCmd_2")->setText(u"01 00 05 "_s);
        whenModal([&](QWidget* modal) {
            results.clear();
            for (int i = 0; i < 7; ++i)
                results.append(modal->findChild<QLabel*>(u"SM_"_s + QString::number(i))->text());
            // The reply has three bytes, so the fourth field must be empty although the query
            // frame filled it a moment ago.
            QCOMPARE(modal->findChild<QLineEdit*>(u"eCmd_4"_s)->text(), QString());
        });
        QTest::mouseDClick(f.control<QLineEdit>("eCmd_2"), Qt::LeftButton);
        QCOMPARE(results.first(), u"模块版本参数"_s);
        QVERIFY(results.at(1).isEmpty());
    }

    void explainerLayout()
    {
        Fixture f;
        TF_CMD_Memo& memo = f.window().explainer();
        for (int n = 1; n <= 18; ++n) {
            auto* field = memo.findChild<QLineEdit*>(u"eCmd_"_s + QString::number(n));
            QCOMPARE(field->x(), 40);
            QVERIFY(!field->isEnabled());
        }
        QCOMPARE(memo.findChild<QLineEdit*>(u"eCmd_18"_s)->y(), 490);
        QCOMPARE(memo.findChild<QLabel*>(u"LB_18"_s)->text(), u"18"_s);
        auto* reserved = memo.findChild<QLabel*>(u"LC_7"_s);
        // The trailing blanks are part of the compared text: two here, one in LC_13.
        QCOMPARE(reserved->text(), u"Nc(保留)必须是 0x00  "_s);
        QCOMPARE(reserved->toolTip(), reserved->text());
        QCOMPARE(memo.findChild<QLabel*>(u"LC_13"_s)->text(), u"Nc(保留)必须是 0x00 "_s);
        QCOMPARE(memo.findChild<QLabel*>(u"LC_8"_s)->toolTip(), u"RF Power 1Byte(0~14) "_s);
        QCOMPARE(memo.findChild<QLabel*>(u"SM_0"_s)->pos(), QPoint(413, 101));

        const QImage connector = connectorPicture().toImage();
        QCOMPARE(connector.size(), QSize(33, 431));
        // The byte samples lie ten pixels below offsets 0, 146 and 413, away from the edges; the
        // lowest, at 423, is still inside the height of 431.
        QCOMPARE(connector.pixelColor(5, 10), QColor(237, 28, 36));         // byte 1
        QCOMPARE(connector.pixelColor(5, 413 + 10), QColor(255, 242, 0));   // byte 18
        QCOMPARE(connector.pixelColor(5, 146 + 10), QColor(127, 127, 127)); // byte 7
        QCOMPARE(connector.pixelColor(31, 49 + 12), QColor(34, 177, 76));   // bracket of 3 and 4
        QCOMPARE(connector.pixelColor(5, 0), QColor(240, 240, 240));
    }

    void helpTurnsToTheTypesPageAndKeepsIt()
    {
        Fixture f;
        TF_Help& help = f.window().help();
        QCOMPARE(help.windowTitle(), u"模块设置接线提示"_s);
        help.show();
        QCOMPARE(help.frameGeometry().size(), QSize(519 + 10, 474 + 25));
        QCOMPARE(help.visiblePage(), u"img1"_s);
        clickPage(help, "img1");
        QCOMPARE(help.visiblePage(), u"img3"_s); // ARV_B
        clickPage(help, "img3");
        QCOMPARE(help.visiblePage(), u"img1"_s);
        // Turns to the type's page once more before closing, so seeing img3 after the second
        // show() proves that closing does not go back to img1.
        clickPage(help, "img1");
        help.close();
        help.show();
        QCOMPARE(help.visiblePage(), u"img3"_s);
        QCOMPARE(help.findChild<QLabel*>(u"img3"_s)->pixmap().size(), QSize(519, 414));
    }

    void helpPagesPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("page");
        QTest::newRow("NV_80A") << "NV_80A"
                                << "img2";
        QTest::newRow("ARV_A") << "ARV_A"
                               << "img4";
        // A type without a page of its own leaves the help on img1 when clicked. ARV_B is covered
        // by the test above.
        QTest::newRow("unknown stays") << "X"
                                       << "img1";
    }

    void helpPagesPerType()
    {
        QFETCH(QString, type);
        Fixture f;
        // This is a start option, so it is set before the window is first asked for.
        f.options.startModeType = ModuleType(type);
        f.window().show();
        TF_Help& help = f.window().help();
        help.show();
        clickPage(help, "img1");
        // Compares with the "page" column of the current row.
        QTEST(help.visiblePage(), "page");
    }

    void questionMarkOpensTheHelp()
    {
        Fixture f;
        f.window().show();
        auto* quest = f.control<QLabel>("lb_Quest");
        // Shown explicitly, so the click does not depend on whether the window displays the
        // question mark in its present state.
        quest->show();
        QString title;
        whenModal([&](QWidget* modal) { title = modal->windowTitle(); });
        QTest::mouseClick(quest, Qt::LeftButton);
        QCOMPARE(title, u"模块设置接线提示"_s);
    }

    void linksOpenTheirAddressesWithOneSourceTag()
    {
        Fixture f;
        QList<QUrl> opened;
        // Records the addresses in the order of the clicks: the site first, then the store.
        f.options.openUrl = [&](const QUrl& address) { opened.append(address); };
        f.window().show();
        auto* site = f.control<QLabel>("lb_httpToSite");
        QCOMPARE(site->geometry(), QRect(120, 0, 328, 16));
        QVERIFY(site->text().startsWith(u"官网:"_s));
        QVERIFY(site->text().contains(u"  咨询:"_s));
        QCOMPARE(site->toolTip(), u"点击直达Quilmar官网"_s);
        auto* store = f.control<QLabel>("img3");
        QCOMPARE(store->geometry(), QRect(328, 72, 105, 105));
        QVERIFY(store->toolTip().startsWith(u"点击直达官方天猫旗舰店"_s));

        QTest::mouseClick(site, Qt::LeftButton);
        QTest::mouseClick(store, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0).scheme(), u"http"_s);
        QCOMPARE(opened.at(1).scheme(), u"https"_s);
        QCOMPARE(opened.at(0).path(), u"/"_s);
        const QString tag = QUrlQuery(opened.at(0)).queryItemValue(u"WelComeSource"_s);
        QVERIFY(!tag.isEmpty());
        // The tag's value is left open; it must be there and be the same for both links.
        QCOMPARE(QUrlQuery(opened.at(1)).queryItemValue(u"WelComeSource"_s), tag);
        // The text the operator reads must name the host that is really opened, so the two cannot
        // drift apart.
        QVERIFY(site->text().contains(opened.at(0).host()));
        QVERIFY(store->toolTip().contains(opened.at(1).host()));
    }

    // A right or middle click is no click: links, the question mark, the help pages, the
    // chooser's pictures and the network-ID check wait for the left button.
    void onlyTheLeftButtonClicks_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void onlyTheLeftButtonClicks()
    {
        QFETCH(Qt::MouseButton, button);
        Fixture f;
        QList<QUrl> opened;
        f.options.openUrl = [&](const QUrl& address) { opened.append(address); };
        f.window().show();
        QTest::mouseClick(f.control<QLabel>("lb_httpToSite"), button);
        QTest::mouseClick(f.control<QLabel>("img3"), button);
        QVERIFY(opened.isEmpty());

        // Whatever modal window a click opened is closed again, and counted.
        int modals = 0;
        // A repeating timer, as it is not known whether any click opens a window. Closing what
        // appears keeps a wrong click from hanging the test, and the count makes it fail. The
        // timer is declared after the counter and so is destroyed before it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++modals;
                modal->close();
            }
        });
        closer.start(20);
        auto* quest = f.control<QLabel>("lb_Quest");
        quest->show();
        QTest::mouseClick(quest, button);
        // Gives the 20 ms timer about three turns to find a window.
        QTest::qWait(60);
        QCOMPARE(modals, 0);

        TF_Help& help = f.window().help();
        help.show();
        clickPage(help, "img1", button);
        QCOMPARE(help.visiblePage(), u"img1"_s);
        help.close();

        auto* netId = f.control<QLineEdit>("edt_NetID");
        netId->setText(u"12"_s);
        QTest::mouseClick(netId, button);
        // A right click may bring up the field's context menu; left open, it could catch the
        // clicks that follow.
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        // An empty message shows that the click did not start the network-ID check.
        QCOMPARE(f.window().statusBar()->message(), QString());

        // Nor is a double-click with it: the frame fields and the port list wait for the left.
        QTest::mouseDClick(f.control<QLineEdit>("eCmd_1"), button);
        // Item views receive mouse events through their viewport, so the double-click is sent
        // there.
        QTest::mouseDClick(f.control<QListWidget>("lst1")->viewport(), button);
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        QTest::qWait(60);
        QCOMPARE(modals, 0);
        QVERIFY(f.boxes.isEmpty());

        // Opened with show() and not modally, so the clicks can be sent from here directly.
        TF_ModeTypeSelect chooser;
        chooser.show();
        QTest::mouseClick(chooser.findChild<QWidget*>(u"img2"_s), button);
        QTest::mouseDClick(chooser.findChild<QWidget*>(u"img2"_s), button);
        QTest::mouseClick(chooser.findChild<QWidget*>(u"img1"_s), button);
        QVERIFY(chooser.isVisible());
        // "-" is what the chooser reports while no type has been picked.
        QCOMPARE(chooser.chosenType().identifier(), u"-"_s);
    }
};

QTEST_MAIN(TestExplainerAndHelp)
#include "tst_explainer_help.moc"
