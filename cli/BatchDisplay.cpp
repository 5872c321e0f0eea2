#include "cli/BatchDisplay.h"

#include "cli/BatchPort.h"
#include "cli/Output.h"
#include "cli/Report.h"

#include <cstdio>

BatchDisplay::BatchDisplay(const QList<BatchPort*>& ports)
    : m_ports(ports)
    , m_live(Output::toTerminal())
{
}

QString BatchDisplay::lineOf(const BatchPort& port) const
{
    const std::optional<int> row = port.row();
    return QStringLiteral("%1  %2  %3  完成 %4  失败 %5")
        .arg(port.port(), -14)
        .arg(row ? u"第" + QString::number(*row) + u"行" : QStringLiteral("-"), -8)
        .arg(port.lost().isEmpty() ? stepName(port.step()) : port.lost(), -8)
        .arg(port.done())
        .arg(port.failed());
}

void BatchDisplay::refresh()
{
    if (!m_live)
        return;
    QStringList lines;
    for (const BatchPort* port : m_ports)
        lines.append(lineOf(*port));
    if (lines == m_shown)
        return;
    QString text;
    if (m_drawn)
        text += QStringLiteral("\x1b[%1A").arg(m_shown.size()); // back to the first port's line
    for (const QString& line : lines)
        text += u"\x1b[2K" + line + u'\n';
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    m_shown = lines;
    m_drawn = true;
}

void BatchDisplay::reported(const ReportRow& row)
{
    if (m_live)
        return;
    Output(false).line(QStringList{
        row.time.toString(Qt::ISODate), row.port, u"第" + QString::number(row.row) + u"行",
        row.ok ? QStringLiteral("ok") : QStringLiteral("failed"), row.detail}
                           .join(u"  ")
                           .trimmed());
}

void BatchDisplay::summary(int done, int failed, qsizetype left)
{
    Output(false).line(QStringLiteral("完成 %1 个模块，失败 %2 个，计划中还剩 %3 行.")
                           .arg(done)
                           .arg(failed)
                           .arg(left));
}
