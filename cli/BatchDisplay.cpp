#include "cli/BatchDisplay.h"

#include "cli/Output.h"
#include "cli/TextWidth.h"
#include "common/PrintableText.h"
#include "workflows/BatchRun.h"

namespace {

QString planLine(int line)
{
    return u"第" + QString::number(line) + u"行";
}

QString resultOf(const ModuleRecord& record)
{
    const QString module = u"上一个 " + record.id;
    if (record.ok)
        return module + u" 通过";
    return module + u" 失败：" + printable(record.detail);
}

// What must not scroll away: each module whose record could not be written.
QString unrecordedLine(const UnrecordedModule& module)
{
    const ModuleRecord& record = module.record;
    const QString which = u"模块 " + record.id + u"（计划" + planLine(record.planLine) + u"，端口" +
                          printable(record.port) + u"）";
    const QString what = record.ok
                             ? QStringLiteral("已设置并核对，但没有记入报告")
                             : u"设置失败（" + printable(record.detail) + u"），也没有记入报告";
    return which + what + u"：" + module.reason;
}

} // namespace

BatchDisplay::BatchDisplay(const BatchRun& run)
    : m_run(run)
    , m_live(Output::toTerminal())
{
    for (const Jig* jig : run.jigs())
        m_portColumns = qMax(m_portColumns, displayWidth(printable(jig->port())));
}

QString BatchDisplay::lineOf(const Jig& jig) const
{
    const std::optional<PlanRow>& row = jig.rowInHand();
    QString state = jigStateName(jig.state());
    if (jig.state() == JigState::Lost)
        state += u"：" + printable(jig.lostReason());
    QString line = padded(printable(jig.port()), m_portColumns) + u"  " +
                   padded(row ? planLine(row->line) : QStringLiteral("-"), 10) + u"  " +
                   padded(row ? row->values.nodeId : QString(), 4) + u"  " + padded(state, 12) +
                   u"  完成 " + padded(QString::number(jig.passed()), 4) + u"  失败 " +
                   padded(QString::number(jig.failed()), 4);
    if (jig.lastRecord())
        line += u"  " + resultOf(*jig.lastRecord());
    return line;
}

void BatchDisplay::refresh()
{
    if (!m_live)
        return;
    QStringList lines;
    for (const Jig* jig : m_run.jigs())
        lines.append(fitted(lineOf(*jig), Output::terminalColumns() - 1));
    if (lines == m_shown)
        return;
    QString text;
    if (!m_shown.isEmpty())
        text += QStringLiteral("\x1b[%1A").arg(m_shown.size()); // back to the first jig's line
    for (const QString& line : lines)
        text += u"\x1b[2K" + line + u'\n';
    print(text);
    m_shown = lines;
}

void BatchDisplay::print(const QString& text)
{
    m_output.write(text.toUtf8());
}

void BatchDisplay::recorded(const ModuleRecord& record)
{
    if (m_live)
        return;
    print(QStringList{reportTime(record.time), printable(record.port), planLine(record.planLine),
                      record.id, record.ok ? QStringLiteral("ok") : QStringLiteral("failed"),
                      printable(record.detail)}
              .join(u"  ")
              .trimmed() +
          u'\n');
}

void BatchDisplay::summary()
{
    refresh();
    print(QStringLiteral("完成 %1 个模块，失败 %2 个，计划中还剩 %3 行. 报告：%4\n")
              .arg(m_run.passed())
              .arg(m_run.failed())
              .arg(m_run.left())
              .arg(printable(m_run.reportPath())));
    for (const Jig* jig : m_run.jigs())
        if (jig->state() == JigState::Lost)
            Output::error(printable(jig->lostReason()));
    for (const UnrecordedModule& module : m_run.unrecorded())
        Output::error(unrecordedLine(module));
}
