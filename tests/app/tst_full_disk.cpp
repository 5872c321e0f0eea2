/*
 * Runs the main window in a folder on a FullDisk and clicks save once the room is gone. The order
 * matters: the earlier file is written and the window shown while there is still room, then the
 * disk is filled. Where such a disk cannot be had, the test is skipped.
 */
#include "MainWindowFixture.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "common/SystemError.h"
#include "tests/files/FullDisk.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Quilmar"_s); }

    // The window's folder is on a disk with no room left: saving the traffic says so and changes
    // nothing, neither the earlier file nor the status bar nor the view.
    void saveOnAFullDiskKeepsTheEarlierFile()
    {
        Fixture f;
        FullDisk disk(f.dir.path());
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        const QString path = f.dir.filePath(u"DataSave.txt"_s);
        const QByteArray earlier = "10:15:30 Send:AA 5D\r\n";
        {
            // The inner scope closes the file, so its bytes are written out before the disk is
            // filled.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        f.window().show();
        QVERIFY(disk.fill());
        f.window().setStatusMessage(u"earlier"_s);
        TrafficView* view = f.window().trafficView();
        // 200 lines of "Ring" with CR LF need 1200 bytes, against 21 in the earlier file.
        for (int i = 0; i < 200; ++i)
            view->addRingLine();
        const QString shown = view->toPlainText();

        QTest::mouseClick(f.control<QPushButton>("btn5"), Qt::LeftButton);

        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.at(0).text, u"Cannot create file "_s + f.window().state().pub_ExePath +
                                         u"DataSave.txt: " + systemErrorText(ENOSPC));
        QCOMPARE(f.window().statusBar()->panelText(TF_NV_80A::kStatusPanel), u"earlier"_s);
        QCOMPARE(view->toPlainText(), shown);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        // Locals are destroyed in reverse order, so the disk would go before the fixture; the
        // window is ended first, while its folder is still there.
        f.destroyWindow();
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
