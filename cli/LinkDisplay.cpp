#include "cli/LinkDisplay.h"

#include "cli/Output.h"
#include "cli/TextWidth.h"
#include "linktest/LinkTest.h"

#include <QCoreApplication>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QList<const LinkTally*> talliesOf(const LinkTest& test)
{
    QList<const LinkTally*> tallies;
    for (const LinkDirection direction : test.directions())
        tallies.append(&test.tally(direction));
    return tallies;
}

QString countsLine(const QString& name, const LinkFigures& figures)
{
    return QCoreApplication::translate("LinkDisplay",
                                       "%1：发送 %2，收到 %3，丢失 %4，损坏 %5，重复 %6，乱序 %7，"
                                       "丢包率 %8%")
        .arg(name, QString::number(figures.sent), QString::number(figures.received),
             QString::number(figures.lost), QString::number(figures.corrupted),
             QString::number(figures.duplicated), QString::number(figures.reordered),
             oneDecimal(figures.lossPercent));
}

QString latencyLine(const LinkFigures& figures)
{
    if (!figures.latency)
        return QCoreApplication::translate("LinkDisplay", "  延迟：没有包完整到达");
    const LatencyFigures& latency = *figures.latency;
    return QCoreApplication::translate("LinkDisplay",
                                       "  延迟（毫秒）：最小 %1，中位 %2，95% %3，最大 %4")
        .arg(oneDecimal(latency.min), oneDecimal(latency.p50), oneDecimal(latency.p95),
             oneDecimal(latency.max));
}

QString throughputLine(const LinkFigures& figures, const LinkTestPlan& plan)
{
    return QCoreApplication::translate("LinkDisplay", "  吞吐量：%1 字节/秒（线路上限 %2 字节/秒）")
        .arg(QString::number(qRound(figures.bytesPerSecond)),
             QString::number(plan.lineBytesPerSecond()));
}

QJsonValue latencyJson(const std::optional<LatencyFigures>& latency)
{
    if (!latency)
        return QJsonValue::Null;
    const auto rounded = [](double value) { return qRound(value * 1000) / 1000.0; };
    return QJsonObject{{u"min"_s, rounded(latency->min)},
                       {u"p50"_s, rounded(latency->p50)},
                       {u"p95"_s, rounded(latency->p95)},
                       {u"max"_s, rounded(latency->max)}};
}

QJsonObject figuresJson(const LinkFigures& figures)
{
    return {{u"sent"_s, figures.sent},
            {u"received"_s, figures.received},
            {u"lost"_s, figures.lost},
            {u"corrupted"_s, figures.corrupted},
            {u"duplicated"_s, figures.duplicated},
            {u"reordered"_s, figures.reordered},
            {u"loss_percent"_s, qRound(figures.lossPercent * 1000) / 1000.0},
            {u"latency_ms"_s, latencyJson(figures.latency)},
            {u"throughput_bytes_per_second"_s, qRound(figures.bytesPerSecond)}};
}

} // namespace

LinkDisplay::LinkDisplay(const LinkTest& test)
    : m_test(test)
    , m_live(Output::toTerminal())
{
}

QString LinkDisplay::progressLine(qint64 nowUs) const
{
    int sent = 0;
    int received = 0;
    LinkTally::Progress total;
    std::optional<double> lastLatency;
    for (const LinkTally* tally : talliesOf(m_test)) {
        sent += tally->sentCount();
        received += tally->receivedCount();
        const LinkTally::Progress progress = tally->progress(nowUs, m_test.graceUs());
        total.due += progress.due;
        total.missing += progress.missing;
        if (tally->lastLatencyMs())
            lastLatency = tally->lastLatencyMs();
    }
    const auto orDash = [](bool known, const QString& text) {
        return known ? text : QStringLiteral("-");
    };
    return QCoreApplication::translate("LinkDisplay", "已发 %1  已收 %2  丢失 %3  延迟 %4")
        .arg(QString::number(sent), QString::number(received),
             orDash(total.due > 0,
                    oneDecimal(100.0 * total.missing / std::max(1, total.due)) + u'%'),
             orDash(lastLatency.has_value(), QCoreApplication::translate("LinkDisplay", "%1 毫秒")
                                                 .arg(oneDecimal(lastLatency.value_or(0)))));
}

void LinkDisplay::refresh(qint64 nowUs)
{
    const QString line = progressLine(nowUs);
    if (m_live)
        m_output.write((u"\r\x1b[2K" + fitted(line, Output::terminalColumns() - 1)).toUtf8());
    else
        m_output.write((line + u'\n').toUtf8());
    m_shown = true;
}

void LinkDisplay::summary()
{
    QStringList lines;
    for (const LinkDirection direction : m_test.directions()) {
        const LinkFigures figures = m_test.tally(direction).figures();
        lines << countsLine(shownDirectionName(direction, m_test.plan().echo), figures)
              << latencyLine(figures) << throughputLine(figures, m_test.plan());
    }
    QString text = lines.join(u'\n') + u'\n';
    if (m_live && m_shown)
        text.prepend(u"\r\x1b[2K");
    m_output.write(text.toUtf8());
}

QJsonObject linkDocument(const LinkTest& test, const QString& port, const QString& peer)
{
    const LinkTestPlan& plan = test.plan();
    QJsonObject document = figuresJson(combinedFigures(talliesOf(test)));
    document.insert(u"port"_s, port);
    document.insert(u"peer"_s, plan.echo ? QJsonValue(QJsonValue::Null) : QJsonValue(peer));
    document.insert(u"echo"_s, plan.echo);
    document.insert(u"both_ways"_s, plan.bothWays);
    document.insert(u"line_speed"_s, plan.portSpeed);
    document.insert(u"line_bytes_per_second"_s, plan.lineBytesPerSecond());
    document.insert(u"size"_s, plan.payloadSize);
    document.insert(u"interval_ms"_s, plan.intervalMs);
    if (plan.bothWays) {
        document.insert(u"a_to_b"_s, figuresJson(test.tally(LinkDirection::AToB).figures()));
        document.insert(u"b_to_a"_s, figuresJson(test.tally(LinkDirection::BToA).figures()));
    }
    return document;
}
