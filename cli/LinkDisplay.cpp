/*
 * Turns a link test into lines of text and into JSON. While the test runs, refresh draws progress
 * from the directions' tallies; summary then puts the figures of each direction in place of the
 * live line. linkDocument builds its JSON from the test alone and needs no display. The display
 * keeps only a reference to the test, so the test must outlive it.
 */
#include "cli/LinkDisplay.h"

#include "cli/Output.h"
#include "cli/TextWidth.h"
#include "linktest/LinkTest.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// The pointers lead into the test's own tallies, in the order of directions(), and are good only
// as long as the test is.
QList<const LinkTally*> talliesOf(const LinkTest& test)
{
    QList<const LinkTally*> tallies;
    for (const LinkDirection direction : test.directions())
        tallies.append(&test.tally(direction));
    return tallies;
}

QString countsLine(const QString& name, const LinkFigures& figures)
{
    // The values go in by a single arg call, so a "%2" inside a name would stay as it is and not
    // be filled by the next value. The last % of "%8%" is a plain percent sign.
    QString line = QCoreApplication::translate(
                       "LinkDisplay", "%1：发送 %2，收到 %3，丢失 %4，损坏 %5，重复 %6，乱序 %7，"
                                      "丢包率 %8%")
                       .arg(name, QString::number(figures.sent), QString::number(figures.received),
                            QString::number(figures.lost), QString::number(figures.corrupted),
                            QString::number(figures.duplicated), QString::number(figures.reordered),
                            shownFigure(figures.lossPercent));
    // Packets still under way at the stop are told apart from lost ones, and only when there are
    // some.
    if (figures.inFlight > 0)
        line += QCoreApplication::translate("LinkDisplay", "（停止时还有 %1 个在途，不算丢失）")
                    .arg(figures.inFlight);
    return line;
}

QString latencyLine(const LinkFigures& figures)
{
    // Without a latency there is nothing to take minimum or median from, so the line says so in
    // words.
    if (!figures.latency)
        return QCoreApplication::translate("LinkDisplay", "  延迟：没有包完整到达");
    const LatencyFigures& latency = *figures.latency;
    return QCoreApplication::translate("LinkDisplay",
                                       "  延迟（毫秒）：最小 %1，中位 %2，95% %3，最大 %4")
        .arg(shownFigure(latency.min), shownFigure(latency.p50), shownFigure(latency.p95),
             shownFigure(latency.max));
}

QString throughputLine(const LinkFigures& figures, const LinkTestPlan& plan)
{
    return QCoreApplication::translate("LinkDisplay",
                                       "  有效数据：%1 字节/秒（这样的包线路最多能传 %2 字节/秒）")
        .arg(QString::number(qRound(figures.payloadBytesPerSecond)),
             QString::number(qRound(plan.linePayloadBytesPerSecond())));
}

// How the latency moved while the port was kept full.
QString floodLine(const LinkTally& tally)
{
    // No trend gives an empty string, which summary leaves out instead of printing a blank line.
    const std::optional<LatencyTrend> trend = latencyTrend(tally);
    if (!trend)
        return {};
    return QCoreApplication::translate(
               "LinkDisplay", "  连续发送：延迟从 %1 毫秒变为 %2 毫秒，链路每 %3 毫秒送达一包")
        .arg(shownFigure(trend->startMs), shownFigure(trend->endMs),
             shownFigure(trend->heldIntervalMs));
}

// A figure in a JSON document: to the microsecond, or a thousandth of a percent.
double rounded(double value)
{
    // 12.34567 becomes 12346 and then 12.346. qRound returns an int, so values have to stay below
    // about 2.1 million.
    return qRound(value * 1000) / 1000.0;
}

QJsonValue latencyJson(const std::optional<LatencyFigures>& latency)
{
    // Null, not zeros, so that a reader can tell "no latency" from a very short one.
    if (!latency)
        return QJsonValue::Null;
    return QJsonObject{{u"min"_s, rounded(latency->min)},
                       {u"p50"_s, rounded(latency->p50)},
                       {u"p95"_s, rounded(latency->p95)},
                       {u"max"_s, rounded(latency->max)}};
}

// Serves both the combined figures at the document's top level and the objects per direction, so a
// key added here appears in each of them.
QJsonObject figuresJson(const LinkFigures& figures)
{
    return {{u"sent"_s, figures.sent},
            {u"received"_s, figures.received},
            {u"lost"_s, figures.lost},
            {u"corrupted"_s, figures.corrupted},
            {u"duplicated"_s, figures.duplicated},
            {u"reordered"_s, figures.reordered},
            {u"loss_percent"_s, rounded(figures.lossPercent)},
            {u"in_flight"_s, figures.inFlight},
            {u"latency_ms"_s, latencyJson(figures.latency)},
            {u"payload_bytes_per_second"_s, qRound(figures.payloadBytesPerSecond)}};
}

QJsonValue trendJson(const LinkTally& tally)
{
    const std::optional<LatencyTrend> trend = latencyTrend(tally);
    if (!trend)
        return QJsonValue::Null;
    return QJsonObject{{u"start_ms"_s, rounded(trend->startMs)},
                       {u"end_ms"_s, rounded(trend->endMs)},
                       {u"held_interval_ms"_s, rounded(trend->heldIntervalMs)}};
}

// These names are what a program reading the JSON sees, so renaming one changes the output format.
// The switch has no default, which lets a compiler point out a kind without a case; such a kind
// would come out as "overload".
QString findingName(LinkFinding::Kind kind)
{
    switch (kind) {
    case LinkFinding::Kind::LoopedBack:
        return u"looped_back"_s;
    case LinkFinding::Kind::SpeedMismatch:
        return u"speed_mismatch"_s;
    case LinkFinding::Kind::SetupMode:
        return u"setup_mode"_s;
    case LinkFinding::Kind::Silence:
        return u"silence"_s;
    case LinkFinding::Kind::OnlyDamaged:
        return u"damaged"_s;
    case LinkFinding::Kind::LossAboveLimit:
        return u"loss_above_limit"_s;
    case LinkFinding::Kind::Undecided:
        return u"undecided"_s;
    case LinkFinding::Kind::Overload:
        break;
    }
    return u"overload"_s;
}

QJsonArray findingsJson(const QList<LinkFinding>& findings)
{
    QJsonArray array;
    for (const LinkFinding& finding : findings)
        array.append(QJsonObject{{u"kind"_s, findingName(finding.kind)},
                                 {u"text"_s, finding.text},
                                 {u"fails"_s, finding.fails}});
    return array;
}

} // namespace

// Redrawing in place needs both standard output and a terminal behind it. On standard error the
// display prints plain lines even when a terminal shows them.
LinkDisplay::LinkDisplay(const LinkTest& test, std::FILE* stream)
    : m_test(test)
    , m_live(stream == stdout && Output::toTerminal())
    , m_output(stream)
{
}

// Adds up the directions of the test, so a test both ways still has one line. Loss is missing over
// due, not over sent: with 100 sent, 90 due and 9 missing it is 10 percent.
QString LinkDisplay::progressLine(qint64 nowUs) const
{
    int sent = 0;
    int received = 0;
    LinkTally::Progress total;
    std::optional<double> lastLatency;
    for (const LinkTally* tally : talliesOf(m_test)) {
        sent += tally->sentCount();
        received += tally->receivedCount();
        const LinkTally::Progress progress = tally->progress(nowUs, m_test.dueWaitUs());
        total.due += progress.due;
        total.missing += progress.missing;
        // A direction without a latency leaves the earlier one's value in place; where both have
        // one, the later in directions() is shown.
        if (tally->lastLatencyMs())
            lastLatency = tally->lastLatencyMs();
    }
    // Both arguments are worked out even when the dash is chosen. That is why the calls below
    // divide by at least 1 and use value_or(0).
    const auto orDash = [](bool known, const QString& text) {
        return known ? text : QStringLiteral("-");
    };
    QString line =
        QCoreApplication::translate("LinkDisplay", "已发 %1  已收 %2  丢失 %3  延迟 %4")
            .arg(QString::number(sent), QString::number(received),
                 orDash(total.due > 0,
                        shownFigure(100.0 * total.missing / std::max(1, total.due)) + u'%'),
                 orDash(lastLatency.has_value(),
                        QCoreApplication::translate("LinkDisplay", "%1 毫秒")
                            .arg(shownFigure(lastLatency.value_or(0)))));
    // Tested before waiting(), so a finished test shows the question to the module whatever
    // waiting() says.
    if (m_test.finished())
        line += QCoreApplication::translate("LinkDisplay", "  问模块是否在设置模式…");
    else if (m_test.waiting())
        line += QCoreApplication::translate("LinkDisplay", "  等最后的包…");
    return line;
}

void LinkDisplay::refresh(qint64 nowUs)
{
    const QString line = progressLine(nowUs);
    // \r goes back to the first column and \x1b[2K erases the line. The text is fitted to one
    // column less than the terminal has, since a line that wrapped would leave its first row
    // behind at the next redraw.
    if (m_live)
        m_output.write((u"\r\x1b[2K" + fitted(line, Output::terminalColumns() - 1)).toUtf8());
    else
        m_output.write((line + u'\n').toUtf8());
    // Tells summary that there may be a live line to erase.
    m_shown = true;
}

void LinkDisplay::summary()
{
    QStringList lines;
    for (const LinkDirection direction : m_test.directions()) {
        const LinkFigures figures = m_test.tally(direction).figures();
        lines << countsLine(shownDirectionName(direction, m_test.plan().echo), figures)
              << latencyLine(figures) << throughputLine(figures, m_test.plan());
        // A plan without flooding has no trend line, and a flood whose tally gives no trend adds
        // none either.
        if (m_test.plan().flood)
            if (const QString line = floodLine(m_test.tally(direction)); !line.isEmpty())
                lines << line;
    }
    QString text = lines.join(u'\n') + u'\n';
    // The live line has no newline after it, so it is erased and the summary starts on its row. If
    // refresh never ran, there is nothing to erase.
    if (m_live && m_shown)
        text.prepend(u"\r\x1b[2K");
    m_output.write(text.toUtf8());
}

// The top level holds the figures of the directions taken together; a test both ways adds one
// object for each direction.
QJsonObject linkDocument(const LinkTest& test, const QString& port, const QString& peer,
                         const QList<LinkFinding>& findings)
{
    const LinkTestPlan& plan = test.plan();
    QJsonObject document = figuresJson(combinedFigures(talliesOf(test)));
    document.insert(u"port"_s, port);
    // An echo test has no second port to name, so `peer` is ignored and null written. Both
    // branches are made QJsonValue because ?: needs one type.
    document.insert(u"peer"_s, plan.echo ? QJsonValue(QJsonValue::Null) : QJsonValue(peer));
    document.insert(u"echo"_s, plan.echo);
    document.insert(u"both_ways"_s, plan.bothWays);
    document.insert(u"line_speed"_s, plan.portSpeed);
    document.insert(u"line_bytes_per_second"_s, plan.lineBytesPerSecond());
    document.insert(u"line_payload_bytes_per_second"_s, qRound(plan.linePayloadBytesPerSecond()));
    // A plan with no positive duration gives null; 1500 ms gives 1.5.
    document.insert(u"duration_s"_s, plan.durationMs > 0 ? QJsonValue(plan.durationMs / 1000.0)
                                                         : QJsonValue(QJsonValue::Null));
    document.insert(u"flood"_s, plan.flood);
    document.insert(u"stopped"_s, test.stopped());
    document.insert(u"findings"_s, findingsJson(findings));
    // The key appears only for a flood, is null when the tally has no trend, and covers the A to B
    // direction alone.
    if (plan.flood)
        document.insert(u"latency_trend"_s, trendJson(test.tally(LinkDirection::AToB)));
    document.insert(u"size"_s, plan.payloadSize);
    document.insert(u"interval_ms"_s, plan.intervalMs);
    if (plan.bothWays) {
        document.insert(u"a_to_b"_s, figuresJson(test.tally(LinkDirection::AToB).figures()));
        document.insert(u"b_to_a"_s, figuresJson(test.tally(LinkDirection::BToA).figures()));
    }
    return document;
}
