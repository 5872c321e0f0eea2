// The production window's run: the report to start with (the old one resumed or a new name, never
// one overwritten), the batch run, the tiles and summary that follow it, and a graceful end.
#include "app/production/BatchSummary.h"
#include "app/production/JigTile.h"
#include "app/production/ProductionWindow.h"
#include "common/PrintableText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

// "<plan>-report-2.csv", "-3", …: the first name beside the plan that no file has.
QString freeReportName(const QString& report)
{
    const QFileInfo file(report);
    for (int number = 2;; ++number) {
        const QString name =
            file.dir().filePath(file.completeBaseName() + u'-' + QString::number(number) + u".csv");
        if (!QFileInfo::exists(name))
            return name;
    }
}

} // namespace

// The jigs and settings are taken as they are when "开始" is pressed: adapters that come or go
// while a question is open change nothing the operator confirmed.
void ProductionWindow::startClicked()
{
    checkPlan();
    if (!btnStart->isEnabled())
        return;
    BatchSettings settings = batchSettings();
    const std::optional<QString> report = reportToStartWith();
    if (!report)
        return;
    settings.report = *report;
    startRun(std::move(settings));
}

// The report as it is when it holds nothing yet; an old one only when the operator goes on with
// it, or another name for starting afresh. Nothing: the operator changed their mind.
std::optional<QString> ProductionWindow::reportToStartWith()
{
    const QString report = edReport->text();
    if (!QFileInfo::exists(report))
        return report;
    const qsizetype left = m_planRows - m_doneRows;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    tr("报告 %1 已有本计划的 %2 行完成，还剩 %3 行。")
                        .arg(printable(report), QString::number(m_doneRows), QString::number(left)),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("resumeBox"));
    box.setFont(font());
    box.setInformativeText(left > 0 ? tr("“继续”接着这份报告做剩下的行；"
                                         "“新报告…”另选一个文件名从头开始，旧报告不会被覆盖。")
                                    : tr("计划中的行都已完成。"
                                         "“新报告…”另选一个文件名从头开始，旧报告不会被覆盖。"));
    QPushButton* goOn = left > 0 ? box.addButton(tr("继续"), QMessageBox::AcceptRole) : nullptr;
    QPushButton* fresh = box.addButton(tr("新报告…"), QMessageBox::ActionRole);
    box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(goOn ? goOn : fresh);
    box.exec();
    if (goOn && box.clickedButton() == goOn)
        return report;
    if (box.clickedButton() == fresh)
        return askForNewReport();
    return std::nullopt;
}

// A name no file has: an old report is never overwritten.
std::optional<QString> ProductionWindow::askForNewReport()
{
    QString suggestion = freeReportName(edReport->text());
    for (;;) {
        const QString chosen =
            QFileDialog::getSaveFileName(this, tr("新报告"), suggestion, tr("报告 (*.csv)"),
                                         nullptr, QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return std::nullopt;
        if (!QFileInfo::exists(chosen)) {
            edReport->setText(chosen);
            settingsChanged();
            return chosen;
        }
        QMessageBox::warning(
            this, windowTitle(),
            tr("%1 已存在。报告不会被覆盖，请换一个名字。").arg(printable(chosen)));
        suggestion = freeReportName(chosen);
    }
}

void ProductionWindow::startRun(BatchSettings settings)
{
    lbFailure->hide();
    lbDoubts->hide();
    auto run = std::make_unique<BatchRun>(settings, m_environment.batch);
    try {
        requireNoWaitingFiles(settings);
        run->prepare();
    } catch (const AppError& error) {
        lbPlan->setText(tr("无法开始："));
        showProblems(error.message());
        m_startRefused = true;
        return;
    }
    if (!run->hasWork()) {
        lbStatus->setText(
            run->settled() > 0
                ? tr("计划中的 %1 行都已处理：%2 行的ID已由其他模块得到或已报废。")
                      .arg(QString::number(run->planRows()), QString::number(run->settled()))
                : tr("计划中的 %1 行都已完成。").arg(QString::number(run->planRows())));
        return;
    }
    m_run = std::move(run);
    m_doneAtStart = m_run->done();
    m_runStartedAt = m_environment.batch.clock();
    m_runShown = true;
    rebuildTiles(settings.ports);
    lstProblems->clear();
    connect(m_run.get(), &BatchRun::changed, this, &ProductionWindow::showRun);
    // Queued: the run is let go after it has returned from the call that finished it.
    connect(m_run.get(), &BatchRun::finished, this, &ProductionWindow::onRunFinished,
            Qt::QueuedConnection);
    setRunning(true);
    lbStatus->setText(tr("运行中：放入模块即开始设置。"));
    summary->showReport(settings.report);
    showDoubts(m_run->inDoubtAtStart(), true);
    m_run->start();
    showRun();
}

void ProductionWindow::stopClicked()
{
    if (!m_run)
        return;
    m_run->stop();
    btnStop->setEnabled(false);
    lbStatus->setText(tr("正在停止：各工位做完手上的模块并记入报告后停止。"));
}

void ProductionWindow::setRunning(bool running)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{edPlan, btnChoosePlan, edReport, btnChooseReport, cbType,
                                         cbBaud, cbMode, edLine, edIdRange, lstJigs})
        control->setEnabled(!running);
    btnStop->setEnabled(running);
    if (running)
        m_runClock.start();
    else
        m_runClock.stop();
    // The jigs take the screen while they run; the setup comes back when the run ends.
    btnSetup->setChecked(!running);
    updateStartEnabled();
    (running ? btnStop : btnStart)->setFocus();
}

void ProductionWindow::foldSetup(bool folded)
{
    m_setupRow->setVisible(!folded);
    btnSetup->setText(folded ? tr("设置…") : tr("收起设置"));
}

void ProductionWindow::showRun()
{
    if (!m_run)
        return;
    bool failed = false;
    for (const Jig* jig : m_run->jigs())
        if (JigTile* tile = tileOf(jig->port()))
            failed = tile->showJig(*jig) || failed;
    if (failed)
        m_environment.bell();
    const BatchFigures figures{.planRows = m_run->planRows(),
                               .done = m_run->done(),
                               .passed = m_run->passed(),
                               .failed = m_run->failed(),
                               .inDoubt = m_run->rowsInDoubt().size(),
                               .settled = m_run->settled(),
                               .runMs = m_environment.batch.clock() - m_runStartedAt};
    summary->showFigures(figures, m_doneAtStart);
    showFailures();
}

// What must not be missed, and what to do about it: the report went, a module was set and not
// recorded, or the records store was lost.
void ProductionWindow::showFailures()
{
    QStringList lines;
    if (const std::optional<QString>& failure = m_run->reportFailure()) {
        lines.append(*failure);
        lines.append(tr("检查报告所在的磁盘和文件夹，然后重新开始：已记入报告的模块不会再做。"));
    }
    for (const UnrecordedModule& module : m_run->unrecorded())
        lines.append(unrecordedText(module));
    // The modules in hand go into the report with a note, for the store to be told later.
    if (const std::optional<QString>& failure = m_run->storeFailure()) {
        lines.append(*failure);
        lines.append(tr("每个模块都已记入报告。检查网络和记录库的服务器；恢复后重新开始这个批量，"
                        "它会先把记录库漏记的模块补记进去（也可以运行 quilmar-cli records sync "
                        "报告 --line 生产线名）。"));
    }
    for (const ReportRow& record : m_run->missedByStore())
        lines.append(missedByStoreText(record));
    if (lines.isEmpty())
        return;
    lbFailure->setText(tr("批量已停止，不再接新模块：\n%1").arg(lines.join(u'\n')));
    lbFailure->show();
    if (running())
        lbStatus->setText(
            m_run->storeFailure() && !m_run->reportFailure() && m_run->unrecorded().isEmpty()
                ? tr("正在停止：记录库无法写入，各工位做完手上的模块并记入报告后停止。")
                : tr("正在停止：报告无法写入，各工位做完手上的模块后停止。"));
}

// The rows whose modules may carry their IDs unproved: each named, with what to do.
void ProductionWindow::showDoubts(const QList<RowInDoubt>& rows, bool atStart)
{
    if (rows.isEmpty()) {
        lbDoubts->hide();
        return;
    }
    QStringList lines;
    for (const RowInDoubt& row : rows)
        lines.append(inDoubtText(row));
    lbDoubts->setText((atStart ? tr("这些行状态不明，它们的ID不会给别的模块：\n%1")
                               : tr("批量结束，这些行状态不明，它们的ID不会给别的模块：\n%1"))
                          .arg(lines.join(u'\n')));
    lbDoubts->show();
}

void ProductionWindow::onRunFinished()
{
    if (!m_run)
        return;
    showRun();
    showDoubts(m_run->rowsInDoubt(), false);
    lbStatus->setText(tr("批量结束：完成 %1 个模块，失败 %2 个，状态不明 %3 个，计划中还剩 %4 行。")
                          .arg(QString::number(m_run->passed()), QString::number(m_run->failed()),
                               QString::number(m_run->rowsInDoubt().size()),
                               QString::number(m_run->left())));
    // A module set but not recorded must be seen: the window stays open to show it.
    const bool unseenFailure =
        m_run->reportFailure() || !m_run->unrecorded().isEmpty() || m_run->storeFailure();
    m_run.reset(); // lets go of the report, for the next run or quilmar-cli
    setRunning(false);
    if (m_devicesStale)
        refreshDevices();
    rebuildTiles(tickedPorts());
    checkPlan();
    emit runFinished();
    if (m_closeWhenFinished && unseenFailure) {
        m_closeWhenFinished = false;
        QApplication::alert(this);
    } else if (m_closeWhenFinished) {
        close();
    }
}

void ProductionWindow::closeGracefully()
{
    if (!running()) {
        close();
        return;
    }
    m_closeWhenFinished = true;
    stopClicked();
}

void ProductionWindow::closeEvent(QCloseEvent* event)
{
    if (!running()) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_closeWhenFinished)
        return;
    QMessageBox box(QMessageBox::Question, windowTitle(), tr("批量正在进行。停止并关闭窗口吗？"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("closeBox"));
    box.setFont(font());
    box.setInformativeText(tr("各工位做完手上的模块并记入报告后，窗口关闭。"));
    QPushButton* stop = box.addButton(tr("停止并关闭"), QMessageBox::AcceptRole);
    box.addButton(tr("继续运行"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != stop)
        return;
    if (!running()) { // the run ended while the question was open
        event->accept();
        return;
    }
    m_closeWhenFinished = true;
    stopClicked();
}
