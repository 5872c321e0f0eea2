/*
 * Turns a batch's counts into the text and progress bar an operator reads. showFigures gets pace
 * and remaining time from two pure functions over BatchFigures and shows a dash where either has
 * no answer yet. The widget keeps no figures of its own, so each call must bring the full set.
 * showReport and showRecords change just their own line.
 */
#include "app/production/BatchSummary.h"

#include "app/AppFont.h"
#include "app/production/JigTile.h"
#include "common/PrintableText.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr qint64 kMsPerMinute = 60'000;

} // namespace

// Counts passed and failed modules alike, but not those in doubt: 4 passed and 1 failed in 90,000
// ms give 5 * 60,000 / 90,000, about 3.3 a minute.
std::optional<double> modulesPerMinute(const BatchFigures& figures)
{
    if (figures.runMs <= 0 || figures.passed + figures.failed == 0)
        return std::nullopt;
    return double(figures.passed + figures.failed) * kMsPerMinute / double(figures.runMs);
}

// The pace comes from rows done since the start, so a resumed report's older rows don't flatter
// it. With 100 planned, 40 done, 20 of them at the start, 2 in doubt, 3 settled and 600,000 ms
// run, 55 rows are left and 600,000 * 55 / 20 gives 1,650,000 ms, or 27:30.
std::optional<qint64> timeLeftMs(const BatchFigures& figures, qsizetype doneAtStart)
{
    const qsizetype doneNow = figures.done - doneAtStart;
    if (doneNow <= 0)
        return std::nullopt;
    // Rows in doubt or settled are not waited for.
    const qsizetype left = figures.planRows - figures.done - figures.inDoubt - figures.settled;
    return figures.runMs * std::max<qsizetype>(left, 0) / doneNow;
}

// 3,723,000 ms is 3,723 s: 62 % 60 is padded to 02, the seconds are 03 and the hour goes in front.
// Under an hour the minutes are not padded; part seconds are dropped.
QString durationText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2")
            .arg(seconds / 60 % 60, seconds >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QString::number(seconds / 3600) + u':' + minutesAndSeconds
                           : minutesAndSeconds;
}

BatchSummary::BatchSummary(QWidget* parent)
    : QWidget(parent)
    , lbDone(readableLabel(QStringLiteral("lbDone"), 30, true, this))
    , lbTotals(readableLabel(QStringLiteral("lbTotals"), 20, false, this))
    , lbPace(readableLabel(QStringLiteral("lbPace"), 20, false, this))
    , lbReport(readableLabel(QStringLiteral("lbReport"), 16, false, this))
    , lbRecords(readableLabel(QStringLiteral("lbRecords"), 16, false, this))
    , pbDone(new QProgressBar(this))
{
    pbDone->setObjectName(QStringLiteral("pbDone"));
    pbDone->setAccessibleName(tr("进度"));
    pbDone->setMinimumHeight(28);
    lbReport->setWordWrap(true);
    lbRecords->setWordWrap(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lbDone, 0, 0);
    layout->addWidget(lbTotals, 0, 1);
    layout->addWidget(lbPace, 0, 2);
    layout->addWidget(pbDone, 1, 0, 1, 3);
    layout->addWidget(lbReport, 2, 0, 1, 3);
    layout->addWidget(lbRecords, 3, 0, 1, 3);
    layout->setHorizontalSpacing(32);
    layout->setColumnStretch(2, 1);
    showFigures({}, 0);
    showRecords({});
}

void BatchSummary::showFigures(const BatchFigures& figures, qsizetype doneAtStart)
{
    lbDone->setText(
        tr("已完成 %1/%2").arg(QString::number(figures.done), QString::number(figures.planRows)));
    QString totals = countsText(figures.passed, figures.failed, int(figures.inDoubt));
    if (figures.settled > 0)
        totals = tr("%1   未设置 %2").arg(totals, QString::number(figures.settled));
    lbTotals->setText(totals);
    const std::optional<double> rate = modulesPerMinute(figures);
    const std::optional<qint64> left = timeLeftMs(figures, doneAtStart);
    lbPace->setText(tr("每分钟 %1 个   已运行 %2   预计剩余 %3")
                        .arg(rate ? QString::number(*rate, 'f', 1) : QStringLiteral("—"),
                             durationText(figures.runMs),
                             left ? durationText(*left) : QStringLiteral("—")));
    // A bar counts in int; a plan holds at most 65,536 rows.
    pbDone->setRange(0, int(qMax<qsizetype>(figures.planRows, 1)));
    // The range is set first because a value outside it is ignored; its top is at least 1, since 0
    // to 0 would make Qt show a busy bar.
    pbDone->setValue(int(figures.done));
}

void BatchSummary::showReport(const QString& path)
{
    lbReport->setText(tr("报告：%1").arg(path.isEmpty() ? QStringLiteral("—") : printable(path)));
}

void BatchSummary::showRecords(const QString& shownAddress)
{
    lbRecords->setText(
        tr("记录库：%1").arg(shownAddress.isEmpty() ? tr("无") : printable(shownAddress)));
}
