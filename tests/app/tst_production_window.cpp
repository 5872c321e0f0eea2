// The production window on the offscreen platform, its jigs virtual modules on pseudo-terminals:
// what the operator sees of a run, and that it keeps the batch's rules and report.
#include "FileContents.h"
#include "VirtualModuleProcess.h"
#include "app/production/BatchSummary.h"
#include "app/production/JigTile.h"
#include "app/production/ProductionWindow.h"
#include "serial/PortNames.h"
#include "common/WorkflowError.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QColor kPassedText(0x1b5e20);
const QColor kFailedText(0xb71c1c);
const QByteArray kSetFrameOfTheFirstRow = "\xAA\x5A\x10\x00";

// A plan of modules from ID 1000 on, "next" after the first.
QByteArray planOf(int rows)
{
    return "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n" +
           QByteArray("next,0001,1,4,10,0000\n").repeated(rows - 1);
}

// The devices of a folder, as the system lists the adapters plugged in.
class FolderPortMapping final : public PortMapping {
public:
    explicit FolderPortMapping(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QStringList devices() const override
    {
        QStringList devices;
        for (const QString& name : QDir(m_folder).entryList(QDir::Files, QDir::Name))
            devices.append(m_folder + u'/' + name);
        return devices;
    }

private:
    QString m_folder;
};

// Answers the next modal dialog once it shows. The timer belongs to `owner`, so that one whose
// dialog never came is gone with the test that set it.
void whenModal(QObject& owner, std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer(&owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

void clickButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) {
            button->click();
            return;
        }
    QFAIL(qPrintable(u"no button " + text));
}

// The window over a plan in a folder of its own, with jigs on the given devices.
struct Production {
    explicit Production(const QByteArray& plan, const QStringList& devices,
                        ProductionOptions options = {})
    {
        writeFile(planPath, plan);
        if (options.plan.isEmpty())
            options.plan = planPath;
        ProductionEnvironment environment;
        environment.batch.mapping = std::make_shared<FixedPortMapping>(devices);
        environment.deviceFolder = QString();
        environment.bell = [this] { ++bells; };
        window = std::make_unique<ProductionWindow>(options, environment);
        window->show();
    }

    template <typename Control> Control* control(const QString& name) const
    {
        auto* found = window->findChild<Control*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QListWidgetItem* jig(const QString& device) const
    {
        const QList<QListWidgetItem*> items =
            control<QListWidget>(u"lstJigs"_s)->findItems(device, Qt::MatchExactly);
        return items.value(0);
    }
    void tick(const QStringList& devices, bool ticked = true) const
    {
        for (const QString& device : devices)
            jig(device)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    QPushButton* start() const { return control<QPushButton>(u"btnStart"_s); }
    JigTile* tile(const QString& device) const { return control<JigTile>(u"tile:"_s + device); }
    QString tileText(const QString& device, const char* label) const
    {
        return tile(device)->findChild<QLabel*>(QLatin1StringView(label))->text();
    }
    QColor tileColour(const QString& device, const char* label) const
    {
        return tile(device)
            ->findChild<QLabel*>(QLatin1StringView(label))
            ->palette()
            .color(QPalette::WindowText);
    }
    QString summary(const char* label) const
    {
        return control<QLabel>(QLatin1StringView(label))->text();
    }
    QStringList problems() const
    {
        QStringList lines;
        const auto* list = control<QListWidget>(u"lstProblems"_s);
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        return lines;
    }
    bool waitForRunEnd() const
    {
        QSignalSpy finished(window.get(), &ProductionWindow::runFinished);
        return !window->running() || finished.wait(30000);
    }

    QTemporaryDir dir;
    QString planPath = dir.filePath(u"plan.csv"_s);
    QString reportPath = dir.filePath(u"plan-report.csv"_s);
    int bells = 0;
    std::unique_ptr<ProductionWindow> window;
};

} // namespace

class TestProductionWindow : public QObject {
    Q_OBJECT

    // Answers to dialogs a test expected, until the test ends.
    QObject modals;

private slots:
    void cleanup() { qDeleteAll(modals.findChildren<QTimer*>()); }

    // Three jigs, their modules swapped as on a line, one jig's modules never keeping a setting:
    // every row done once, the tiles and the summary saying so in words and colours, and a
    // report quilmar-cli reads as its own.
    void threeJigsWithAFaultyOne()
    {
        const QStringList swapping{u"--swap-after-set"_s, u"100"_s};
        VirtualModuleProcess first(swapping);
        VirtualModuleProcess second(swapping);
        VirtualModuleProcess faulty({u"--ignore-set"_s, u"--swap-after-set"_s, u"100"_s});
        const QStringList devices{first.device(), second.device(), faulty.device()};
        Production production(planOf(6), devices);
        QVERIFY(!production.start()->isEnabled()); // no jig ticked yet
        production.tick(devices);
        QVERIFY(production.start()->isEnabled());

        // Enter on the focused button starts, as a keyboard-only operator would.
        production.start()->setFocus();
        QTest::keyClick(production.start(), Qt::Key_Return);
        QVERIFY(production.window->running());
        QVERIFY(production.waitForRunEnd());

        const QList<QStringList> rows = reportRows(production.reportPath);
        for (const QString& device : {first.device(), second.device()}) {
            QString lastId;
            for (const QStringList& row : rows)
                if (row.at(1) == device)
                    lastId = row.at(8);
            QCOMPARE(production.tileText(device, "lbResult"), u"通过 "_s + lastId);
            QCOMPARE(production.tileColour(device, "lbResult"), kPassedText);
        }
        QVERIFY(production.tileText(faulty.device(), "lbResult").startsWith(u"失败 1"_s));
        QVERIFY(production.tileText(faulty.device(), "lbReason")
                    .startsWith(u"读回的设置与所设置的不同："_s));
        QCOMPARE(production.tileColour(faulty.device(), "lbResult"), kFailedText);
        QCOMPARE(production.tileColour(faulty.device(), "lbReason"), kFailedText);
        QCOMPARE(production.tileText(faulty.device(), "lbState"), u"结束"_s);

        const QAccessibleInterface* tile =
            QAccessible::queryAccessibleInterface(production.tile(faulty.device()));
        QVERIFY(tile);
        QCOMPARE(tile->text(QAccessible::Name), faulty.device());
        QVERIFY(tile->text(QAccessible::Description).contains(u"；失败 1"_s));
        QVERIFY(tile->text(QAccessible::Description).contains(u"；读回的设置与所设置的不同："_s));

        QSet<QString> done;
        int failed = 0;
        for (const QStringList& row : rows) {
            QCOMPARE(row.size(), 9);
            if (row.at(6) == u"ok") {
                QVERIFY(row.at(1) != faulty.device());
                QVERIFY2(!done.contains(row.at(2)), "a row done twice");
                done.insert(row.at(2));
            } else {
                QCOMPARE(row.at(1), faulty.device());
                ++failed;
            }
        }
        QCOMPARE(done.size(), 6);
        QVERIFY(failed > 0);
        QCOMPARE(production.bells, failed); // a bell for each failure
        QCOMPARE(production.summary("lbDone"), u"已完成 6/6"_s);
        QCOMPARE(production.summary("lbTotals"), u"通过 6   失败 "_s + QString::number(failed));
        QVERIFY(production.summary("lbReport").endsWith(production.reportPath));
        QCOMPARE(contentOf(production.reportPath).split('\n').first().trimmed(),
                 QByteArray("time,port,row,version,before,after,result,detail,id"));

        // quilmar-cli takes the window's report as a batch's own.
        QProcess check;
        check.start(QStringLiteral(QUILMAR_CLI),
                    {u"batch"_s, u"--check"_s, u"--plan"_s, production.planPath, u"--report"_s,
                     production.reportPath});
        QVERIFY(check.waitForFinished(10000));
        QCOMPARE(check.exitCode(), 0);
        QVERIFY2(check.readAllStandardOutput().contains("还要做 0 行"), "the CLI misread it");
    }

    // "开始" waits for a plan without problems, listed as the command line states them, and a
    // jig.
    void startWaitsForAPlanAndAJig_data()
    {
        QTest::addColumn<QByteArray>("plan"); // empty: no plan file
        QTest::addColumn<bool>("pipe");       // the plan's path a named pipe
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("problem"); // %1 the plan's path
        QTest::addColumn<bool>("startable");
        QTest::newRow("a usable plan and a jig") << planOf(2) << false << true << QString() << true;
        QTest::newRow("no jig ticked") << planOf(2) << false << false << QString() << false;
        QTest::newRow("a bad cell")
            << QByteArray("id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                          "1001,0001,9,4,10,0000\n")
            << false << true << u"%1:3: power: "_s << false;
        QTest::newRow("an id twice")
            << QByteArray("id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                          "1000,0001,1,4,10,0000\n")
            << false << true << u"%1:3: id: 与第 2 行相同"_s << false;
        QTest::newRow("no plan file") << QByteArray() << false << true << u"%1: "_s << false;
        QTest::newRow("a pipe for a plan")
            << QByteArray() << true << true << u"%1: 不是普通文件"_s << false;
    }

    void startWaitsForAPlanAndAJig()
    {
        QFETCH(QByteArray, plan);
        QFETCH(bool, pipe);
        QFETCH(bool, ticked);
        QFETCH(QString, problem);
        QFETCH(bool, startable);
        const QString device = u"/dev/null"_s;
        Production production(plan, {device});
        if (plan.isEmpty())
            QFile::remove(production.planPath);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(production.planPath).constData(), 0600), 0);
        production.window->findChild<QLineEdit*>(u"edPlan"_s)->editingFinished();
        production.tick({device}, ticked);
        QCOMPARE(production.start()->isEnabled(), startable);
        if (problem.isEmpty()) {
            QVERIFY(production.problems().isEmpty());
        } else {
            QVERIFY(!production.problems().isEmpty());
            QVERIFY2(production.problems().first().startsWith(problem.arg(production.planPath)),
                     qPrintable(production.problems().join(u'\n')));
        }
    }

    // Stopped in the middle, the jig finishes the module in hand and records it; the window then
    // offers the rows left, and going on does only them.
    void stopInTheMiddleThenResume()
    {
        VirtualModuleProcess slow({u"--delay"_s, u"300"_s}); // never taken out of its jig
        VirtualModuleProcess swapping({u"--swap-after-set"_s, u"100"_s});
        Production production(planOf(3), {slow.device(), swapping.device()});
        production.tick({slow.device()});
        QTest::mouseClick(production.start(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(slow.received().contains(kSetFrameOfTheFirstRow), 10000);
        QTest::mouseClick(production.control<QPushButton>(u"btnStop"_s), Qt::LeftButton);
        QVERIFY(production.waitForRunEnd());
        QCOMPARE(reportRows(production.reportPath).size(), 1);
        QCOMPARE(production.tileText(slow.device(), "lbResult"), u"通过 1000"_s);
        QCOMPARE(production.summary("lbDone"), u"已完成 1/3"_s);
        QVERIFY(production.summary("lbPlan").contains(u"已有本计划的 1 行完成，还剩 2 行"_s));

        production.tick({slow.device()}, false);
        production.tick({swapping.device()});
        QString offer;
        whenModal(modals, [&offer](QWidget* box) {
            offer = static_cast<QMessageBox*>(box)->text();
            clickButton(box, u"继续"_s);
        });
        QTest::mouseClick(production.start(), Qt::LeftButton);
        QVERIFY2(offer.contains(u"已有本计划的 1 行完成，还剩 2 行"_s), qPrintable(offer));
        QVERIFY(production.waitForRunEnd());
        QStringList rows;
        for (const QStringList& row : reportRows(production.reportPath))
            rows.append(row.at(2) + u' ' + row.at(6));
        QCOMPARE(rows, (QStringList{u"1 ok"_s, u"2 ok"_s, u"3 ok"_s}));
        QCOMPARE(production.summary("lbDone"), u"已完成 3/3"_s);
    }

    // Starting afresh asks for another name and takes none that a file has.
    void startingAfreshNeverOverwritesAReport()
    {
        VirtualModuleProcess swapping({u"--swap-after-set"_s, u"100"_s});
        Production production(planOf(1), {swapping.device()});
        const QByteArray old = "time,port,row,version,before,after,result,detail,id\r\n";
        writeFile(production.reportPath, old);
        production.tick({swapping.device()});
        const QString taken = production.dir.filePath(u"taken.csv"_s);
        writeFile(taken, "mine");
        const QString fresh = production.dir.filePath(u"fresh.csv"_s);
        auto answerFileDialog = [](const QString& name) {
            return [name](QWidget* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                // Typed, as selectFile() leaves the name field alone while it has the focus.
                files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(name);
                static_cast<QDialog*>(files)->accept();
            };
        };
        whenModal(modals, [&](QWidget* box) {
            whenModal(modals, [&](QWidget* dialog) {
                whenModal(modals, [&](QWidget* warning) {
                    QVERIFY(static_cast<QMessageBox*>(warning)->text().contains(u"已存在"_s));
                    whenModal(modals, answerFileDialog(fresh));
                    static_cast<QMessageBox*>(warning)->accept();
                });
                answerFileDialog(taken)(dialog);
            });
            clickButton(box, u"新报告…"_s);
        });
        QTest::mouseClick(production.start(), Qt::LeftButton);
        QVERIFY(production.waitForRunEnd());
        QCOMPARE(contentOf(production.reportPath), old);
        QCOMPARE(contentOf(taken), QByteArray("mine"));
        QCOMPARE(reportRows(fresh).size(), 1);
        QCOMPARE(production.control<QLineEdit>(u"edReport"_s)->text(), fresh);
    }

    // A report removed under the run takes no more records: the run stops and the window names
    // the module set but not recorded.
    void aReportThatGoesStopsTheRun()
    {
        VirtualModuleProcess slow({u"--delay"_s, u"300"_s});
        Production production(planOf(2), {slow.device()});
        production.tick({slow.device()});
        QTest::mouseClick(production.start(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(slow.received().contains(kSetFrameOfTheFirstRow), 10000);
        QVERIFY(QFile::remove(production.reportPath));
        QVERIFY(production.waitForRunEnd());
        const auto* failure = production.control<QLabel>(u"lbFailure"_s);
        QVERIFY(failure->isVisible());
        QVERIFY2(failure->text().contains(u"模块 1000（计划第2行，端口"_s + slow.device() +
                                          u"）已设置并核对，但没有记入报告"_s),
                 qPrintable(failure->text()));
    }

    // Closing the window in a run asks first; then the module in hand is finished and recorded,
    // and the window closes, unless that module could not be recorded: then it stays open to
    // name it.
    void closingInARunAsksThenStopsGracefully_data()
    {
        QTest::addColumn<bool>("reportGoes");
        QTest::newRow("the module recorded") << false;
        QTest::newRow("the report gone meanwhile") << true;
    }

    void closingInARunAsksThenStopsGracefully()
    {
        QFETCH(bool, reportGoes);
        VirtualModuleProcess slow({u"--delay"_s, u"300"_s});
        Production production(planOf(2), {slow.device()});
        production.tick({slow.device()});
        QTest::mouseClick(production.start(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(slow.received().contains(kSetFrameOfTheFirstRow), 10000);

        whenModal(modals, [](QWidget* box) { clickButton(box, u"继续运行"_s); });
        QVERIFY(!production.window->close());
        QVERIFY(production.window->running());

        whenModal(modals, [](QWidget* box) { clickButton(box, u"停止并关闭"_s); });
        QVERIFY(!production.window->close()); // not before the module in hand is recorded
        if (reportGoes)
            QVERIFY(QFile::remove(production.reportPath));
        QVERIFY(production.waitForRunEnd());
        if (reportGoes) {
            QTest::qWait(100);
            QVERIFY(production.window->isVisible());
            QVERIFY(production.control<QLabel>(u"lbFailure"_s)
                        ->text()
                        .contains(u"已设置并核对，但没有记入报告"_s));
            return;
        }
        QTRY_VERIFY(!production.window->isVisible());
        QCOMPARE(reportRows(production.reportPath).size(), 1);
        QCOMPARE(reportRows(production.reportPath).first().at(6), u"ok"_s);
    }

    // Adapters plugged in and pulled out come and go in the list; ticks stay with their device.
    void adaptersComeAndGo()
    {
        QTemporaryDir devices;
        ProductionEnvironment environment;
        environment.batch.mapping = std::make_shared<FolderPortMapping>(devices.path());
        environment.deviceFolder = devices.path();
        ProductionWindow window({}, environment);
        auto* list = window.findChild<QListWidget*>(u"lstJigs"_s);
        const QString first = devices.filePath(u"ttyUSB0"_s);
        const QString second = devices.filePath(u"ttyUSB1"_s);
        writeFile(first, {});
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 5000);
        QCOMPARE(list->item(0)->text(), first);
        QVERIFY(list->item(0)->toolTip().startsWith(first));
        list->item(0)->setCheckState(Qt::Checked);
        writeFile(second, {});
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 5000);
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(window.findChild<JigTile*>(u"tile:"_s + first));
        QFile::remove(first);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 5000);
        QCOMPARE(list->item(0)->text(), second);
        QVERIFY(!window.findChild<JigTile*>(u"tile:"_s + first));
    }

    // `quilmar --production PLAN --port … --type … --baud … --mode …` fills the fields and starts
    // nothing; wrong values are refused as quilmar-cli batch refuses them.
    void commandLineFillsTheFields()
    {
        QCommandLineParser parser;
        addProductionOptions(parser);
        QVERIFY(parser.parse({u"quilmar"_s, u"--production"_s, u"/plans/line1.csv"_s, u"--port"_s,
                              u"/dev/null"_s, u"--type"_s, u"NV_80A"_s, u"--baud"_s, u"19200"_s,
                              u"--mode"_s, u"B"_s, u"--line"_s, u"二号线"_s, u"--id-range"_s,
                              u"1000-1fff"_s, u"--records"_s,
                              u"postgresql://line:S3cret@db.factory.lan/production"_s}));
        const ProductionOptions options = readProductionOptions(parser);
        QCOMPARE(options.plan, u"/plans/line1.csv"_s);
        QCOMPARE(defaultReportFor(options.plan), u"/plans/line1-report.csv"_s);
        Production production({}, {}, options);
        QCOMPARE(production.control<QLineEdit>(u"edReport"_s)->text(),
                 u"/plans/line1-report.csv"_s);
        QCOMPARE(production.jig(u"/dev/null"_s)->checkState(), Qt::Checked);
        QCOMPARE(production.control<QComboBox>(u"cbType"_s)->currentText(), u"NV_80A"_s);
        QCOMPARE(production.control<QComboBox>(u"cbBaud"_s)->currentText(), u"19200"_s);
        QVERIFY(production.control<QComboBox>(u"cbMode"_s)->currentText().startsWith(u'B'));
        QCOMPARE(production.control<QLineEdit>(u"edLine"_s)->text(), u"二号线"_s);
        QCOMPARE(production.control<QLineEdit>(u"edIdRange"_s)->text(), u"1000-1FFF"_s);
        QCOMPARE(production.control<QLabel>(u"lbStore"_s)->text(),
                 u"postgresql://line:***@db.factory.lan/production"_s);
        QVERIFY(!production.window->running());
    }

    // A plan the command line would refuse is refused by the window's own check, with the window's
    // own fields to mend it: rows whose id is auto take a store and an ID range.
    void anAutoPlanNeedsItsRange()
    {
        const QTemporaryDir folder;
        ProductionOptions options;
        options.batch.records = RecordsAddress::parse(u"sqlite:"_s + folder.filePath(u"r.db"_s));
        VirtualModuleProcess jig({u"--swap-after-set"_s, u"100"_s});
        Production production("id,net,power,baud,channel,user\nauto,0001,1,4,10,0000\n",
                              {jig.device()}, options);
        production.tick({jig.device()});
        QVERIFY(!production.start()->isEnabled());
        QVERIFY2(production.problems().join(u'\n').contains(u"ID范围"_s),
                 qPrintable(production.problems().join(u'\n')));
        auto* range = production.control<QLineEdit>(u"edIdRange"_s);
        range->setText(u"2000-20"_s);
        emit range->editingFinished();
        QVERIFY(production.problems().join(u'\n').contains(u"ID范围 2000-20："_s));
        range->setText(u"2000-2003"_s);
        emit range->editingFinished();
        QVERIFY2(production.start()->isEnabled(), qPrintable(production.problems().join(u'\n')));
        production.start()->click();
        QVERIFY(production.waitForRunEnd());
        QCOMPARE(reportRows(production.reportPath).value(0).value(8), u"2000"_s);
    }

    // A module pulled out after confirming its set: its tile says its row is in doubt and what to
    // do with the module, the summary counts it, and the run ends naming it.
    void aRowInDoubtIsShownWithWhatToDo()
    {
        VirtualModuleProcess jig({u"--pulled-after-set"_s});
        Production production(planOf(1), {jig.device()});
        production.tick({jig.device()});
        production.start()->click();
        QVERIFY(production.waitForRunEnd());
        QCOMPARE(production.tileText(jig.device(), "lbResult"), u"状态不明 1000"_s);
        QVERIFY(production.tileText(jig.device(), "lbReason").contains(u"放回任一工位"_s));
        QCOMPARE(production.summary("lbTotals"), u"通过 0   失败 0   不明 1"_s);
        QCOMPARE(production.summary("lbDone"), u"已完成 0/1"_s);
        auto* doubts = production.control<QLabel>(u"lbDoubts"_s);
        QVERIFY(doubts->isVisible());
        QVERIFY2(doubts->text().contains(u"模块 1000（计划第2行，端口"_s + jig.device()),
                 qPrintable(doubts->text()));
        QCOMPARE(production.bells, 1);
        // Checked again, the plan says what is in doubt before anything starts.
        QVERIFY2(production.problems().join(u'\n').contains(u"状态不明"_s),
                 qPrintable(production.problems().join(u'\n')));
    }

    void wrongOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("a line speed no module has")
            << QStringList{u"--baud"_s, u"7"_s} << u"quilmar：--baud 7：串口波特率应为 "_s;
        QTest::newRow("a mode") << QStringList{u"--mode"_s, u"C"_s} << u"--mode C：应为 A 或 B"_s;
        QTest::newRow("a type") << QStringList{u"--type"_s, u"X"_s}
                                << u"--type X：应为 NV_80A、ARV_A 或 ARV_B"_s;
        QTest::newRow("two plans")
            << QStringList{u"a.csv"_s, u"b.csv"_s}
            << u"quilmar：只能给一个计划表，多出 b.csv（quilmar --help 列出用法）"_s;
        QTest::newRow("an option it does not take")
            << QStringList{u"--plan"_s, u"a.csv"_s} << u"quilmar：没有选项 --plan"_s;
        QTest::newRow("a line name too long")
            << QStringList{u"--line"_s, QString(65, u'x')} << u"生产线名最多 64 个字符"_s;
        QTest::newRow("an ID range upside down")
            << QStringList{u"--id-range"_s, u"2000-1000"_s} << u"--id-range 2000-1000："_s;
    }

    // Said on standard error with exit code 2, before a window (or a display) is needed.
    void wrongOptionsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILMAR), QStringList{u"--production"_s} + arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(program.readAllStandardError()).contains(message),
                 qPrintable(message));
    }

    // The summary's pace: modules a minute from the first module on, the time left at the
    // pace rows get done.
    void summaryPace_data()
    {
        QTest::addColumn<int>("passed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<qint64>("runMs");
        QTest::addColumn<double>("perMinute"); // negative: none yet
        QTest::addColumn<QString>("left");     // empty: none yet
        QTest::newRow("nothing yet") << 0 << 0 << qint64(5000) << -1.0 << QString();
        QTest::newRow("a failure, no row done") << 0 << 1 << qint64(30'000) << 2.0 << QString();
        QTest::newRow("ten rows in two minutes") << 10 << 2 << qint64(120'000) << 6.0 << u"17:00"_s;
        QTest::newRow("hours left") << 1 << 0 << qint64(60'000) << 1.0 << u"1:34:00"_s;
    }

    void summaryPace()
    {
        QFETCH(int, passed);
        QFETCH(int, failed);
        QFETCH(qint64, runMs);
        QFETCH(double, perMinute);
        QFETCH(QString, left);
        const qsizetype doneAtStart = 5;
        const BatchFigures figures{.planRows = 100,
                                   .done = doneAtStart + passed,
                                   .passed = passed,
                                   .failed = failed,
                                   .runMs = runMs};
        const std::optional<double> rate = modulesPerMinute(figures);
        QCOMPARE(rate.value_or(-1.0), perMinute);
        const std::optional<qint64> leftMs = timeLeftMs(figures, doneAtStart);
        QCOMPARE(leftMs ? durationText(*leftMs) : QString(), left);
    }
};

QTEST_MAIN(TestProductionWindow)
#include "tst_production_window.moc"
