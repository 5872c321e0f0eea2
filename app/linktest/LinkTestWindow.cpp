// The link test window's build, and a test's start, live view, stop and end.
#include "app/linktest/LinkTestWindow.h"

#include "app/AppFont.h"
#include "app/ControlNames.h"
#include "app/linktest/LinkFiguresView.h"
#include "app/linktest/LinkPlotView.h"
#include "app/linktest/LinkTestSetup.h"
#include "common/WorkflowError.h"
#include "linktest/LinkTestDriver.h"
#include "linktest/plot/LinkPlotModel.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextPixels = 14;
// The plot and figures follow the packets a few times a second: live, at little cost.
constexpr int kRefreshMs = 250;

// Marks both a status that reports a problem and the findings that fail a test.
const QColor kProblemText(0xb71c1c);

} // namespace

// The widgets are all created, and placed under the central widget, before setTabOrders links
// them: Qt links only widgets of the same window. The refresh timer just gets its interval here;
// startClicked starts it.
LinkTestWindow::LinkTestWindow(LinkTestEnvironment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_environment(std::move(environment))
    , m_folder(QDir::homePath())
{
    setObjectName(QStringLiteral("LinkTestWindow"));
    setWindowTitle(tr("Quilmar 链路测试"));
    setFont(songti(kTextPixels));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_setup = new LinkTestSetup(m_environment.mapping, m_environment.deviceFolder, central);
    left->addWidget(m_setup);
    left->addWidget(buildButtons());
    left->addStretch(1);
    top->addLayout(left);
    m_plot = new LinkPlotView(central);
    top->addWidget(m_plot, 1);
    layout->addLayout(top, 1);
    m_figures = new LinkFiguresView(central);
    layout->addWidget(m_figures);
    layout->addWidget(buildFindings());
    lbStatus = named(new QLabel(tr("接好两个模块（都不在设置模式，信道、网络ID和模块速度相同），"
                                   "选好端口，按“开始”。"),
                                central),
                     QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    lbStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lbStatus);
    setCentralWidget(central);
    setTabOrders();
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &LinkTestWindow::refresh);
    resize(1000, 700);
}

// Defined here, where LinkTestDriver is a complete type, as deleting the driver held by m_driver
// requires.
LinkTestWindow::~LinkTestWindow() = default;

QWidget* LinkTestWindow::buildButtons()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    btnStart = named(new QPushButton(tr("开始"), box), QStringLiteral("btnStart"));
    btnStop = named(new QPushButton(tr("停止"), box), QStringLiteral("btnStop"));
    btnSaveCsv = named(new QPushButton(tr("保存 CSV…"), box), QStringLiteral("btnSaveCsv"));
    btnSaveCsv->setAccessibleName(tr("把每个包保存为 CSV"));
    btnSavePlot = named(new QPushButton(tr("保存图…"), box), QStringLiteral("btnSavePlot"));
    btnSavePlot->setAccessibleName(tr("把延迟图保存为 PNG 或 SVG"));
    for (QPushButton* button : {btnStart, btnStop, btnSaveCsv, btnSavePlot}) {
        button->setAutoDefault(true); // Enter presses the button that has the focus
        button->setMinimumHeight(32);
    }
    // Before the first test there is nothing to stop or save. From then on setRunning alone
    // switches these buttons.
    btnStop->setEnabled(false);
    btnSaveCsv->setEnabled(false);
    btnSavePlot->setEnabled(false);
    grid->addWidget(btnStart, 0, 0);
    grid->addWidget(btnStop, 0, 1);
    grid->addWidget(btnSaveCsv, 1, 0);
    grid->addWidget(btnSavePlot, 1, 1);
    connect(btnStart, &QPushButton::clicked, this, &LinkTestWindow::startClicked);
    connect(btnStop, &QPushButton::clicked, this, &LinkTestWindow::stopClicked);
    connect(btnSaveCsv, &QPushButton::clicked, this, &LinkTestWindow::saveCsv);
    connect(btnSavePlot, &QPushButton::clicked, this, &LinkTestWindow::savePlot);
    return box;
}

QWidget* LinkTestWindow::buildFindings()
{
    auto* box = named(new QGroupBox(tr("结论"), this), QStringLiteral("gbFindings"));
    auto* layout = new QVBoxLayout(box);
    lstFindings = named(new QListWidget(box), QStringLiteral("lstFindings"));
    lstFindings->setAccessibleName(tr("结论"));
    lstFindings->setWordWrap(true);
    lstFindings->setFixedHeight(72);
    layout->addWidget(lstFindings);
    return box;
}

// setTabOrder links just two widgets, so the chain is built pair by pair from front to back: 11
// setup fields and 6 more make 17 widgets and 16 links.
void LinkTestWindow::setTabOrders()
{
    QList<QWidget*> order = m_setup->fields();
    order << btnStart << btnStop << btnSaveCsv << btnSavePlot << m_figures << lstFindings;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
}

// Both choice() and the driver's constructor may throw a WorkflowError. The new driver is complete
// before m_driver is assigned, so a failure leaves the former test, its ports and its findings in
// place, still shown and ready to save.
void LinkTestWindow::startClicked()
{
    if (running())
        return;
    LinkTestChoice choice;
    try {
        choice = m_setup->choice();
        // The test before closed its ports when it ended: its results stay until the new one has
        // opened its own.
        m_driver =
            std::make_unique<LinkTestDriver>(choice.plan, choice.portA, choice.portB, choice.line,
                                             m_environment.mapping, m_environment.clock);
    } catch (const WorkflowError& error) {
        // Brings the buttons back to the idle state; saving stays possible if an earlier test is
        // still held.
        setRunning(false);
        showStatus(error.message(), true);
        return;
    }
    // Set only after the driver exists, so that m_ports belongs to the test in m_driver when
    // refresh() passes both to diagnose().
    m_ports = {choice.portA, choice.portB};
    // Cleared together with the list. If the old texts stayed here and the new test ended with the
    // same findings, showFindings would see no change and leave the list empty.
    m_findings.clear();
    lstFindings->clear();
    // Connected, and the running state and status set, before start(): a test that ends inside
    // start() is then handled by onFinished, and its final message is not overwritten by "测试中…".
    connect(m_driver.get(), &LinkTestDriver::finished, this, &LinkTestWindow::onFinished);
    setRunning(true);
    showStatus(tr("测试中…"));
    m_driver->start();
    // Asked again because the test may already be over; the timer would otherwise run on with
    // nobody to stop it.
    if (running())
        m_refresh.start();
    refresh();
}

// The first stop waits briefly for the packets in the air; a second one ends at once.
void LinkTestWindow::stopClicked()
{
    if (!running())
        return;
    // May end the test within the call, in which case onFinished has already set the buttons and
    // the status. The check that follows keeps the waiting message from replacing the result.
    m_driver->stop();
    if (!running())
        return;
    btnStop->setText(tr("立即结束"));
    btnStop->setAccessibleName(tr("立即结束，不再等在途的包"));
    showStatus(tr("已停止发送，正在等待在途的包…"));
}

// setRunning(false) comes before refresh(), because refresh() draws conclusions only when no test
// runs. The signal goes out last, when buttons, figures, findings and status all show the ended
// test.
void LinkTestWindow::onFinished()
{
    m_refresh.stop();
    setRunning(false);
    refresh();
    const LinkTest& test = m_driver->test();
    if (test.fault())
        showStatus(tr("测试中断：%1").arg(test.fault()->message()), true);
    else
        showStatus(tr("测试结束。"));
    emit testFinished();
}

// Start and setup are open exactly when stop is closed. Saving also needs a driver, so after a
// failed first start it stays disabled. The stop button's texts are reset each time, since
// stopClicked may have changed them to ending at once.
void LinkTestWindow::setRunning(bool running)
{
    m_running = running;
    m_setup->setEnabled(!running);
    btnStart->setEnabled(!running);
    btnStop->setEnabled(running);
    btnStop->setText(tr("停止"));
    btnStop->setAccessibleName(tr("停止发送，等在途的包"));
    btnSaveCsv->setEnabled(!running && m_driver);
    btnSavePlot->setEnabled(!running && m_driver);
    if (!running && btnStop->hasFocus())
        btnStart->setFocus();
}

// Called by the timer, right after a start and at the end. The driver is kept after its test, so
// the results remain until the next start replaces it. Table and plot get the same model, taken at
// one moment, so their figures agree.
void LinkTestWindow::refresh()
{
    if (!m_driver)
        return;
    const LinkTest& test = m_driver->test();
    const LinkPlotModel model = linkPlotModel(test, m_driver->now());
    m_figures->showFigures(model, test);
    m_plot->setModel(model);
    // Judged once the test is over: while it runs, packets merely late would read as lost.
    if (!running())
        showFindings(diagnose(test, m_ports));
}

// Rewritten only when they change, so that a screen reader is not told them again and again.
void LinkTestWindow::showFindings(const QList<LinkFinding>& findings)
{
    const bool over = !running();
    QStringList texts;
    for (const LinkFinding& finding : findings)
        texts.append(finding.text);
    // A test without findings still gets a line, so that an empty list is not mistaken for a
    // result.
    if (texts.isEmpty() && over)
        texts.append(tr("没有发现问题。"));
    if (texts == m_findings)
        return;
    m_findings = texts;
    lstFindings->clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Giving the list as parent also appends the item and makes the list its owner; clear()
        // deletes it.
        auto* item = new QListWidgetItem(texts.at(i), lstFindings);
        // The line saying that nothing was found has no finding behind it: with 0 findings and 1
        // text, i is 0 and the size check keeps at(0) from being reached.
        if (i < findings.size() && findings.at(i).fails)
            item->setForeground(kProblemText);
    }
}

void LinkTestWindow::showStatus(const QString& text, bool problem)
{
    lbStatus->setText(text);
    QPalette palette = lbStatus->palette();
    // The normal colour is taken from the window's palette, because the label's own may still hold
    // the red of an earlier problem.
    palette.setColor(QPalette::WindowText,
                     problem ? kProblemText : this->palette().color(QPalette::WindowText));
    lbStatus->setPalette(palette);
}

// A test in progress ends at once with the window: nothing is waited for.
void LinkTestWindow::closeEvent(QCloseEvent* event)
{
    // The first stop() may leave the test waiting for packets in the air, and the second ends that
    // wait. If the operator had already pressed stop, the first call is enough and the second is
    // skipped.
    if (running()) {
        m_driver->stop();
        if (running())
            m_driver->stop();
    }
    event->accept();
}
