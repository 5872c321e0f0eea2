// The link test window on the offscreen platform, between virtual modules that share an air on
// pseudo-terminals: set up and run through its named controls as an operator would, its figures,
// plot and files checked against what went over the air.
#include "FileContents.h"
#include "SpecialFiles.h"
#include "VirtualAir.h"
#include "app/linktest/LinkFiguresView.h"
#include "app/linktest/LinkPlotView.h"
#include "app/linktest/LinkTestWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window over the given devices, as the machine would list them.
struct Window {
    explicit Window(const QStringList& devices)
    {
        LinkTestEnvironment environment;
        environment.mapping = std::make_shared<FixedPortMapping>(devices);
        environment.deviceFolder = QString();
        window = std::make_unique<LinkTestWindow>(environment);
        window->show();
    }

    template <typename Control> Control* control(const QString& name) const
    {
        auto* found = window->findChild<Control*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QAbstractButton* button(const QString& name) const { return control<QAbstractButton>(name); }
    void choose(const QString& combo, const QString& text) const
    {
        auto* box = control<QComboBox>(combo);
        box->setCurrentIndex(box->findText(text));
    }
    void setPorts(const QString& a, const QString& b) const
    {
        control<QComboBox>(u"cbPortA"_s)->setEditText(a);
        control<QComboBox>(u"cbPortB"_s)->setEditText(b);
    }
    // A figure of a direction's row, by its column.
    QString figure(int row, LinkFiguresView::Column column) const
    {
        const QTableWidgetItem* cell = control<QTableWidget>(u"tblFigures"_s)->item(row, column);
        return cell ? cell->text() : QString();
    }
    QStringList legend() const
    {
        QStringList texts;
        for (const PlotLegendEntry& entry : control<LinkPlotView>(u"plot"_s)->model().legend)
            texts.append(entry.text);
        return texts;
    }
    QStringList findings() const
    {
        QStringList texts;
        const auto* list = control<QListWidget>(u"lstFindings"_s);
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    QString status() const { return control<QLabel>(u"lbStatus"_s)->text(); }
    bool waitForEnd() const
    {
        QSignalSpy finished(window.get(), &LinkTestWindow::testFinished);
        return !window->running() || finished.wait(30000);
    }

    std::unique_ptr<LinkTestWindow> window;
};

// How a test answers the next file dialog: the filter it chooses (the first when none), the name
// it types; and whether it lets a file be replaced when asked. What it was asked is kept.
struct DialogAnswers {
    QString path;
    QString filter;
    bool replace = true;
    QStringList asked;
    bool typed = false;
};

// Answers the next file dialog once it shows, as `answers` say: a question about replacing a file
// is answered, and a dialog still open after that is cancelled.
std::shared_ptr<DialogAnswers> answerFileDialog(QObject& owner, const QString& path,
                                                const QString& filter = {}, bool replace = true)
{
    auto answers = std::make_shared<DialogAnswers>();
    answers->path = path;
    answers->filter = filter;
    answers->replace = replace;
    auto* timer = new QTimer(&owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answers] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answers->asked.append(box->text());
            box->button(answers->replace ? QMessageBox::Yes : QMessageBox::No)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        if (answers->typed) {
            dialog->reject(); // still open after a "no"
            return;
        }
        answers->typed = true;
        // Done with this dialog once it closes: the next one is another answer's.
        QObject::connect(dialog, &QDialog::finished, timer, [timer] {
            timer->stop();
            timer->deleteLater();
        });
        if (!answers->filter.isEmpty())
            dialog->selectNameFilter(answers->filter);
        // Typed, as selectFile() leaves the name field alone while it has the focus.
        dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(answers->path);
        // Queued: a question it asks shows in an event loop of its own, where this timer does not
        // fire while it has not returned.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    });
    timer->start();
    return answers;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// The CSV's packet lines, without its header.
QList<QByteArray> csvRows(const QString& path)
{
    QList<QByteArray> lines = contentOf(path).split('\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestLinkTestWindow : public QObject {
    Q_OBJECT

    // Answers to dialogs a test expected, until the test ends.
    QObject modals;

private slots:
    void cleanup() { qDeleteAll(modals.findChildren<QTimer*>()); }

    // A test of 20 packets to its end, over two modules or out to a looped-back one and home: every
    // packet counted and plotted, nothing found wrong, the packets and the plot saved where the
    // operator says.
    void runsToItsEndAndSaves_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::newRow("two modules") << false;
        QTest::newRow("echo") << true;
    }

    void runsToItsEndAndSaves()
    {
        QFETCH(bool, echo);
        VirtualAir air;
        const auto a = air.module();
        const auto b =
            air.module(echo ? QStringList{u"--loop"_s} : QStringList{u"--transparent"_s});
        Window window({a->device(), b->device()});
        // The machine's ports are offered, the first two chosen.
        QCOMPARE(window.control<QComboBox>(u"cbPortA"_s)->currentText(), a->device());
        QCOMPARE(window.control<QComboBox>(u"cbPortB"_s)->currentText(), b->device());
        window.button(u"chkEcho"_s)->setChecked(echo);
        QVERIFY(!window.control<QComboBox>(u"cbPortB"_s)->isEnabled() || !echo);
        window.control<QSpinBox>(u"sbCount"_s)->setValue(20);
        QVERIFY(!window.button(u"btnSaveCsv"_s)->isEnabled());

        QTest::mouseClick(window.button(u"btnStart"_s), Qt::LeftButton);
        QVERIFY(window.window->running());
        QVERIFY(!window.control<QWidget>(u"gbSetup"_s)->isEnabled());
        QVERIFY(window.waitForEnd());
        QCOMPARE(window.figure(0, LinkFiguresView::Direction), echo ? u"往返"_s : u"A→B"_s);
        QCOMPARE(window.figure(0, LinkFiguresView::Sent), u"20"_s);
        QCOMPARE(window.figure(0, LinkFiguresView::Received), u"20"_s);
        QCOMPARE(window.figure(0, LinkFiguresView::Lost), u"0"_s);
        QCOMPARE(window.figure(0, LinkFiguresView::Loss), u"0.0%"_s);
        QCOMPARE(window.legend(), QStringList{(echo ? u"往返"_s : u"A→B"_s) + u" 收到 20"_s});
        QCOMPARE(window.findings(), QStringList{u"没有发现问题。"_s});
        QVERIFY(window.button(u"btnStart"_s)->isEnabled());

        QTemporaryDir files;
        const QString csv = files.filePath(u"packets.csv"_s);
        answerFileDialog(modals, csv);
        QTest::mouseClick(window.button(u"btnSaveCsv"_s), Qt::LeftButton);
        const QList<QByteArray> rows = csvRows(csv);
        QCOMPARE(rows.size(), 20);
        QVERIFY(rows.last().startsWith(echo ? "20,round_trip," : "20,a_to_b,"));
        QVERIFY(rows.last().endsWith(",ok\r"));
        QVERIFY2(window.status().contains(csv), qPrintable(window.status()));

        // A name without a picture's suffix takes the one of the type chosen, PNG first.
        answerFileDialog(modals, files.filePath(u"latency"_s));
        QTest::mouseClick(window.button(u"btnSavePlot"_s), Qt::LeftButton);
        QVERIFY(contentOf(files.filePath(u"latency.png"_s)).startsWith("\x89PNG"));
    }

    // Stopped by hand, a test sends no more and first waits for the packets in the air; a second
    // press ends it at once, those still out counted in flight, not lost. The plot and figures
    // follow the packets while it runs.
    void stopWaitsThenEndsAtOnce()
    {
        VirtualAir air;
        const auto a = air.module();
        // Everything a second late: packets are always in the air.
        const auto b = air.module({u"--transparent"_s, u"--delay"_s, u"1000"_s});
        Window window({a->device(), b->device()});
        window.choose(u"cbEnd"_s, u"手动停止"_s);
        QTest::mouseClick(window.button(u"btnStart"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.figure(0, LinkFiguresView::Received).toInt() >= 3, 15000);
        QVERIFY(!window.control<LinkPlotView>(u"plot"_s)->model().series.first().packets.isEmpty());

        QAbstractButton* stop = window.button(u"btnStop"_s);
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(window.window->running());
        QCOMPARE(stop->text(), u"立即结束"_s);
        QVERIFY(!window.control<QWidget>(u"gbSetup"_s)->isEnabled());
        // The packets due by then come meanwhile; those still out will not be waited for.
        QTest::qWait(200);
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(window.waitForEnd());
        QCOMPARE(stop->text(), u"停止"_s);
        QVERIFY(!stop->isEnabled());
        QCOMPARE(window.figure(0, LinkFiguresView::Lost), u"0"_s);
        const QStringList legend = window.legend();
        QVERIFY2(legend.size() == 2 && legend.at(1).startsWith(u"在途 "_s),
                 qPrintable(legend.join(u" | ")));

        // Every packet sent is a line of the CSV, those out as in flight.
        QTemporaryDir files;
        const QString csv = files.filePath(u"packets.csv"_s);
        answerFileDialog(modals, csv);
        QTest::mouseClick(window.button(u"btnSaveCsv"_s), Qt::LeftButton);
        const QList<QByteArray> rows = csvRows(csv);
        QCOMPARE(QString::number(rows.size()), window.figure(0, LinkFiguresView::Sent));
        QVERIFY(rows.last().endsWith(",in flight\r"));
    }

    // On a slow link, packets in the air are late, not lost: while the test runs, only those well
    // past the latency seen count, and what the figures say of the link waits for its end.
    void aSlowLinkShowsNothingLostWhileItRuns()
    {
        VirtualAir air;
        const auto a = air.module();
        const auto b = air.module({u"--transparent"_s, u"--delay"_s, u"3000"_s});
        Window window({a->device(), b->device()});
        window.control<QSpinBox>(u"sbCount"_s)->setValue(40);
        QTest::mouseClick(window.button(u"btnStart"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.figure(0, LinkFiguresView::Received).toInt() >= 3, 15000);
        QVERIFY(window.window->running());
        QCOMPARE(window.figure(0, LinkFiguresView::Lost), u"0"_s);
        QCOMPARE(window.figure(0, LinkFiguresView::Loss), u"0.0%"_s);
        const QStringList legend = window.legend();
        QVERIFY2(!legend.join(u' ').contains(u"丢失"_s), qPrintable(legend.join(u" | ")));
        QCOMPARE(window.findings(), QStringList());

        QVERIFY(window.waitForEnd());
        QCOMPARE(window.figure(0, LinkFiguresView::Received), u"40"_s);
        QVERIFY(!window.findings().isEmpty());
    }

    // A name typed without a suffix takes the chosen format's before the dialog looks for a file
    // to ask about: the question is about the file written, and a "no" keeps it as it was. A pipe
    // typed is written into, as SVG, without a question and with nothing beside it.
    void savesTheFileTheDialogAskedAbout_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing"); // "file": holding "old"; "pipe": a named pipe
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("starts");
        const QString plot = u"btnSavePlot"_s;
        const QString csv = u"btnSaveCsv"_s;
        const QByteArray png("\x89PNG");
        const QByteArray svg("<?xml");
        const QByteArray csvHeader("number,direction,");
        QTest::newRow("SVG chosen") << plot << u"SVG 图片 (*.svg)"_s << u"latency"_s << QString()
                                    << true << u"latency.svg"_s << svg;
        QTest::newRow("over a PNG, replaced")
            << plot << QString() << u"latency"_s << u"file"_s << true << u"latency.png"_s << png;
        QTest::newRow("over a PNG, kept") << plot << QString() << u"latency"_s << u"file"_s << false
                                          << u"latency.png"_s << QByteArray("old");
        QTest::newRow("SVG chosen over an SVG") << plot << u"SVG 图片 (*.svg)"_s << u"latency"_s
                                                << u"file"_s << true << u"latency.svg"_s << svg;
        QTest::newRow("into a pipe")
            << plot << QString() << u"latency"_s << u"pipe"_s << true << u"latency"_s << svg;
        QTest::newRow("CSV") << csv << QString() << u"packets"_s << QString() << true
                             << u"packets.csv"_s << csvHeader;
        QTest::newRow("CSV over a CSV, kept") << csv << QString() << u"packets"_s << u"file"_s
                                              << false << u"packets.csv"_s << QByteArray("old");
        QTest::newRow("CSV into a pipe")
            << csv << QString() << u"packets"_s << u"pipe"_s << true << u"packets"_s << csvHeader;
    }

    void savesTheFileTheDialogAskedAbout()
    {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        QFETCH(QString, written);
        QFETCH(QByteArray, starts);
        VirtualAir air;
        const auto a = air.module();
        const auto b = air.module();
        Window window({a->device(), b->device()});
        window.control<QSpinBox>(u"sbCount"_s)->setValue(3);
        QTest::mouseClick(window.button(u"btnStart"_s), Qt::LeftButton);
        QVERIFY(window.waitForEnd());

        QTemporaryDir files;
        const QString target = files.filePath(written);
        std::unique_ptr<PipeReader> reader;
        if (existing == u"pipe"_s) {
            QVERIFY(makePipe(target));
            reader = std::make_unique<PipeReader>(target);
        } else if (existing == u"file"_s) {
            writeFile(target, "old");
            if (QTest::currentTestFailed())
                return;
        }
        const auto answers = answerFileDialog(modals, files.filePath(typed), filter, replace);
        QTest::mouseClick(window.button(button), Qt::LeftButton);
        QVERIFY(answers->typed);
        // Asked exactly when a file stood there to be replaced.
        QCOMPARE(answers->asked.size(), existing == u"file"_s ? 1 : 0);
        if (!answers->asked.isEmpty())
            QVERIFY2(answers->asked.first().contains(written), qPrintable(answers->asked.first()));
        const QByteArray bytes = reader ? reader->bytes() : contentOf(target);
        QVERIFY2(bytes.startsWith(starts), bytes.left(20).constData());
        QCOMPARE(entriesOf(files.path()), QStringList{written});
        QCOMPARE(window.status().contains(target), replace);
    }

    // What cannot run is said where the operator looks, and nothing starts: the window stays as it
    // was, ready for the next try.
    void refusesWhatCannotRun_data()
    {
        QTest::addColumn<QString>("portA");
        QTest::addColumn<QString>("portB");
        QTest::addColumn<QString>("said");
        QTest::newRow("no port B") << u"A"_s << QString() << u"请选择端口B"_s;
        QTest::newRow("one port twice") << u"A"_s << u"A"_s << u"同一个端口"_s;
        QTest::newRow("COM1 is the first device") << u"COM1"_s << u"A"_s << u"同一个端口"_s;
        QTest::newRow("no such device")
            << u"A"_s << u"/dev/quilmar-none"_s << u"/dev/quilmar-none"_s;
    }

    void refusesWhatCannotRun()
    {
        QFETCH(QString, portA);
        QFETCH(QString, portB);
        QFETCH(QString, said);
        VirtualAir air;
        const auto a = air.module();
        Window window({a->device()});
        window.setPorts(portA == u"A"_s ? a->device() : portA,
                        portB == u"A"_s ? a->device() : portB);
        QTest::mouseClick(window.button(u"btnStart"_s), Qt::LeftButton);
        QVERIFY(!window.window->running());
        QVERIFY2(window.status().contains(said), qPrintable(window.status()));
        QVERIFY(window.button(u"btnStart"_s)->isEnabled());
        QVERIFY(!window.button(u"btnSaveCsv"_s)->isEnabled());
        QVERIFY(window.control<QWidget>(u"gbSetup"_s)->isEnabled());
    }

    // Each control has a name for tests and a name a screen reader says; the window's least size
    // fits a 1024×768 screen with its title bar and panel.
    void everyControlIsNamedAndTheWindowFits()
    {
        Window window({u"/dev/ttyUSB0"_s, u"/dev/ttyUSB1"_s});
        for (QWidget* widget : window.window->findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                qobject_cast<QAbstractSpinBox*>(widget) ||
                qobject_cast<QAbstractItemView*>(widget) || qobject_cast<LinkPlotView*>(widget);
            // Inside a control (a combo box's list, a table's header) the control speaks.
            if (!control || widget->window() != window.window.get() ||
                widget->parentWidget()->inherits("QAbstractItemView") ||
                widget->parentWidget()->inherits("QComboBox") ||
                widget->parentWidget()->inherits("QAbstractSpinBox"))
                continue;
            QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName()));
        }
        const QSize least = window.window->minimumSizeHint();
        QVERIFY2(least.width() <= 1024 && least.height() <= 768 - 60,
                 qPrintable(u"%1×%2"_s.arg(least.width()).arg(least.height())));
    }
};

QTEST_MAIN(TestLinkTestWindow)
#include "tst_link_test_window.moc"
