/*
 * Shows a batch in one of two ways, fixed when the display is made: on a terminal refresh()
 * redraws one line per jig in place, elsewhere recorded() prints one line per record. The run's
 * signals reach both, and the one that doesn't fit the mode returns at once. Between calls m_shown
 * keeps the table last drawn, and its line count tells how far the cursor must go back. Other text
 * may therefore be written only before the first refresh() or after the last, the places of
 * announceDoubts() and summary().
 */
#include "cli/BatchDisplay.h"

#include "cli/Output.h"
#include "cli/TextWidth.h"
#include "common/PrintableText.h"
#include "production/BatchRun.h"

#include <QCoreApplication>

namespace {

// A module another batch left in doubt stands for no line of this plan.
QString planLine(int line)
{
    //: A line of the plan.
    return line > 0 ? QCoreApplication::translate("BatchDisplay", "第%1行").arg(line)
                    : QStringLiteral("—");
}

// Words a jig's last result. Ok leaves the detail out; results not named in the switch share the
// failure wording after it.
QString resultOf(const ReportRow& record)
{
    switch (record.result) {
    case ModuleResult::Ok:
        return QCoreApplication::translate("BatchDisplay", "上一个 %1 通过").arg(record.id);
    case ModuleResult::Taken:
        return QCoreApplication::translate("BatchDisplay", "%1 没有设置：%2")
            .arg(record.id, printable(record.shownDetail));
    case ModuleResult::InDoubt:
        return QCoreApplication::translate("BatchDisplay", "上一个 %1 状态不明：%2")
            .arg(record.id, printable(record.shownDetail));
    default:
        break;
    }
    return QCoreApplication::translate("BatchDisplay", "上一个 %1 失败：%2")
        .arg(record.id, printable(record.shownDetail));
}

} // namespace

// The run is kept by reference and must outlive the display.
BatchDisplay::BatchDisplay(const BatchRun& run)
    : m_run(run)
    , m_live(Output::toTerminal())
{
}

// A jig's line as columns: port, plan line and ID in hand, step, counts, the last result.
QStringList BatchDisplay::cellsOf(const Jig& jig)
{
    const std::optional<PlanRow>& row = jig.rowInHand();
    QString state = jigStateName(jig.state());
    if (jig.state() == JigState::Lost)
        //: A jig's step, and why its port was lost.
        state = QCoreApplication::translate("BatchDisplay", "%1：%2")
                    .arg(state, printable(jig.lostReason()));
    // The cells are seven whatever the jig's state, with a dash or an empty text where there is
    // nothing to show, so refresh() can size the columns of all jigs together.
    return {printable(jig.port()),
            row ? planLine(row->line) + u' ' + row->values.nodeId : QStringLiteral("-"),
            state,
            QCoreApplication::translate("BatchDisplay", "完成 %1").arg(jig.passed()),
            QCoreApplication::translate("BatchDisplay", "失败 %1").arg(jig.failed()),
            QCoreApplication::translate("BatchDisplay", "不明 %1").arg(jig.inDoubt()),
            jig.lastRecord() ? resultOf(*jig.lastRecord()) : QString()};
}

// The jigs' lines, each column as wide as its widest cell, and none wider than the terminal.
void BatchDisplay::refresh()
{
    if (!m_live)
        return;
    QList<QStringList> table;
    for (const Jig* jig : m_run.jigs())
        table.append(cellsOf(*jig));
    // value(0) gives an empty list when there are no jigs, where at(0) would be out of range.
    QList<int> widths(table.value(0).size(), 0);
    for (const QStringList& cells : table)
        for (qsizetype column = 0; column < cells.size(); ++column)
            widths[column] = qMax(widths[column], displayWidth(cells.at(column)));
    QStringList lines;
    for (const QStringList& cells : table) {
        QString line;
        // The last column gets no padding, since nothing follows it.
        for (qsizetype column = 0; column + 1 < cells.size(); ++column)
            line += padded(cells.at(column), widths.at(column)) + u"  ";
        // One column stays free so that a line doesn't wrap: a wrapped line takes two screen rows,
        // and the cursor would then go back too few. A terminal of 80 columns gives lines of at
        // most 79.
        lines.append(fitted(line + cells.last(), Output::terminalColumns() - 1));
    }
    // A change that alters no visible cell writes nothing.
    if (lines == m_shown)
        return;
    QString text;
    if (!m_shown.isEmpty())
        text += QStringLiteral("\x1b[%1A").arg(m_shown.size()); // back to the first jig's line
    // The old line is erased first, as a shorter new one would leave its end standing. The newline
    // puts the cursor below the table, so three jigs need a move up of three next time.
    for (const QString& line : lines)
        text += u"\x1b[2K" + line + u'\n';
    print(text);
    m_shown = lines;
}

void BatchDisplay::print(const QString& text)
{
    m_output.write(text.toUtf8());
}

void BatchDisplay::recorded(const ReportRow& record)
{
    if (m_live)
        return;
    // trimmed() drops the separator that an empty detail leaves at the end.
    print(QStringList{reportTime(record.time), printable(record.port), planLine(record.planLine),
                      record.id, resultWord(record.result), printable(record.shownDetail)}
              .join(u"  ")
              .trimmed() +
          u'\n');
}

void BatchDisplay::announceDoubts()
{
    for (const RowInDoubt& row : m_run.inDoubtAtStart())
        Output::error(inDoubtText(row));
}

// The last refresh comes first, while the cursor still stands right below the table; totals and
// then the single problems follow under it.
void BatchDisplay::summary()
{
    refresh();
    // Fetched once, so the count in the totals and the rows listed at the end agree.
    const QList<RowInDoubt> inDoubt = m_run.rowsInDoubt();
    print(QCoreApplication::translate(
              "BatchDisplay",
              "完成 %1 个模块，失败 %2 个，状态不明 %3 个，计划中还剩 %4 行. 报告：%5")
              .arg(QString::number(m_run.passed()), QString::number(m_run.failed()),
                   QString::number(inDoubt.size()), QString::number(m_run.left()),
                   printable(m_run.reportPath())) +
          u'\n');
    for (const Jig* jig : m_run.jigs())
        if (jig->state() == JigState::Lost)
            Output::error(printable(jig->lostReason()));
    if (m_run.taken() > 0)
        print(
            QCoreApplication::translate("BatchDisplay", "%1 行没有设置：它们的ID已由其他模块得到.")
                .arg(m_run.taken()) +
            u'\n');
    // The same condition makes exitCodeOf() return ModuleFailed when no higher-ranked outcome
    // applies, so this line gives the reason for that code.
    if (m_run.passed() == 0 && m_run.taken() > 0)
        Output::error(QCoreApplication::translate(
            "BatchDisplay", "没有设置任何模块：手上模块所取的每一行，ID都已由其他模块得到"));
    if (const auto& failure = m_run.reportFailure())
        Output::error(*failure);
    if (const auto& failure = m_run.storeFailure())
        Output::error(*failure);
    for (const ReportRow& record : m_run.missedByStore())
        Output::error(missedByStoreText(record));
    for (const UnrecordedModule& module : m_run.unrecorded())
        Output::error(unrecordedText(module));
    for (const RowInDoubt& row : inDoubt)
        Output::error(inDoubtText(row));
}
