/*
 * Fills a small read-only table with a link test's figures, one row per series of the plot model.
 * The constructor fixes columns and height; showFigures then rewrites the cell texts on each call
 * and keeps the cells. Most figures come from the model, the latest latency from the test itself,
 * so both arguments must describe the same test.
 */
#include "app/linktest/LinkFiguresView.h"

#include "linktest/LinkTest.h"

#include <QHeaderView>

namespace {

// A missing value gives a bare "-", without the suffix, so an unknown loss is not read as 0%.
QString orDash(const std::optional<double>& value, const QString& suffix = {})
{
    return value ? shownFigure(*value) + suffix : QStringLiteral("-");
}

} // namespace

// The Column enum, these headings and the cells in showFigures share one order; a new column has
// to go into all three, before Columns, which serves as the count.
LinkFiguresView::LinkFiguresView(QWidget* parent)
    : QTableWidget(0, Columns, parent)
{
    setObjectName(QStringLiteral("tblFigures"));
    setAccessibleName(tr("测试数字"));
    setHorizontalHeaderLabels({tr("方向"), tr("已发"), tr("已收"), tr("丢失"), tr("损坏"),
                               tr("丢包率"), tr("最近延迟（毫秒）"), tr("中位延迟（毫秒）")});
    verticalHeader()->hide();
    // Comes before the per-column modes below, as this overload sets every column and would
    // overwrite them.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The latencies' headings are the longest: whole, the counts share what is left.
    for (const Column column : {LastLatency, Median})
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::TabFocus);
    // With no scroll bars and a height for two rows, a third series would lie out of sight.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for both directions under the header.
    setFixedHeight(horizontalHeader()->sizeHint().height() +
                   2 * verticalHeader()->defaultSectionSize() + 2 * frameWidth());
}

void LinkFiguresView::showFigures(const LinkPlotModel& model, const LinkTest& test)
{
    setRowCount(int(model.series.size()));
    for (int row = 0; row < model.series.size(); ++row) {
        const PlotSeries& series = model.series.at(row);
        const QStringList cells{series.name,
                                QString::number(series.sent),
                                QString::number(series.received),
                                QString::number(series.count(PlotMark::Lost)),
                                QString::number(series.count(PlotMark::Corrupted)),
                                orDash(series.lossPercent, QStringLiteral("%")),
                                orDash(test.tally(series.direction).lastLatencyMs()),
                                orDash(series.medianMs)};
        for (int column = 0; column < Columns; ++column) {
            QTableWidgetItem* cell = item(row, column);
            // A cell is made the first time its place is filled and reused afterwards. The table
            // owns it, and setRowCount deletes the cells of rows it removes.
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignCenter);
                setItem(row, column, cell);
            }
            cell->setText(cells.at(column));
        }
    }
}
