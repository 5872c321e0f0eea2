/*
 * Explains in the operator's language what a link test's figures point to. A Diagnosis object
 * first looks for ports that got their own packets back, then examines each direction: latency too
 * short for radio, then either the reason why little came through or, where enough did, signs of
 * overload. The findings gather in one list in that order, and one direction can add several. The
 * same threshold for "little" also decides whether the ports should be asked about setup mode.
 */
#include "linktest/LinkDiagnosis.h"

#include "linktest/LinkTest.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace {

// A looped adapter or a bypassed module answers within the packet's own time on the port and the
// adapter's own delay; a radio link also needs the air and the far module's line.
constexpr double kLoopSlackMs = 3;
// Less than this share of the packets whole: the link is down, not just poor.
constexpr double kLittleShare = 0.5;

// The packets sent that were not in flight at the end: those the figures judge.
int settledOf(const LinkFigures& figures)
{
    // Packets still under way say nothing about the link yet; counting them would make a running
    // test look worse than it is.
    return figures.sent - figures.inFlight;
}

bool littleCameThrough(const LinkFigures& figures)
{
    // With 100 sent and 10 in flight, 90 are settled: 44 received is little, 45 is not. With
    // nothing settled the answer is false, so a test that has just begun is not called down.
    return settledOf(figures) > 0 && figures.received < settledOf(figures) * kLittleShare;
}
// A link that delivers 10% slower than it is fed, while its latency grows by more than an
// interval, is queueing.
constexpr double kOverloadPace = 1.1;
// With fewer whole packets than this, a single slow one could pass for a trend.
constexpr int kFewestForATrend = 5;

// Made for a single call of findings(): the list and the setup mode flags fill up as it runs and
// are not reset, so a second call would repeat findings. It keeps references to the test and its
// plan, which must outlive it.
class Diagnosis {
public:
    Diagnosis(const LinkTest& test, const LinkPorts& ports)
        : m_test(test)
        , m_plan(test.plan())
        , m_ports(ports)
    {
    }

    QList<LinkFinding> findings()
    {
        for (const LinkSide side : {LinkSide::A, LinkSide::B})
            if (m_test.ownPacketsBack(side) > 0)
                add(LinkFinding::Kind::LoopedBack,
                    QCoreApplication::translate(
                        "LinkDiagnosis",
                        "端口 %1 收回了它自己发出的 %2 个包：它的串口转换器的 TXD 与 RXD 可能连在"
                        "一起。")
                        .arg(portName(side))
                        .arg(m_test.ownPacketsBack(side)));
        for (const LinkDirection direction : m_test.directions())
            examine(direction);
        return m_findings;
    }

private:
    QString portName(LinkSide side) const
    {
        return side == LinkSide::A ? m_ports.port : m_ports.peer;
    }

    // The direction's name before what is said of it, where there are two.
    QString about(LinkDirection direction, const QString& text) const
    {
        if (!m_plan.bothWays)
            return text;
        //: A direction of the link, and what was found on it.
        return QCoreApplication::translate("LinkDiagnosis", "%1：%2")
            .arg(shownDirectionName(direction, false), text);
    }

    void add(LinkFinding::Kind kind, const QString& text, bool fails = true)
    {
        m_findings.append({.kind = kind, .text = text, .fails = fails});
    }

    void examine(LinkDirection direction)
    {
        const LinkFigures figures = m_test.tally(direction).figures();
        // For a packet of 20 ms on the port, a shortest latency of up to 23 ms counts as looped
        // back. The shortest is used because one such packet is enough to show that the radio was
        // not in the path. The checks below still run after this finding.
        if (figures.latency && figures.latency->min <= m_plan.packetMs() + kLoopSlackMs)
            add(LinkFinding::Kind::LoopedBack,
                about(direction,
                      QCoreApplication::translate(
                          "LinkDiagnosis",
                          "最短延迟 %1 毫秒，不超过一个包在串口上的时间（%2 毫秒）加 3 毫秒，不可能"
                          "经过了无线：串口转换器的 TXD 与 RXD 可能连在一起，或者模块被绕过了。")
                          .arg(shownFigure(figures.latency->min), shownFigure(m_plan.packetMs()))));
        // A link that barely delivers gets its cause explained instead of a load check, as its few
        // latencies would make a poor trend. The load check also compares with the plan's send
        // interval, and a flood test is left out of it.
        if (littleCameThrough(figures))
            explainLittle(direction, figures, settledOf(figures));
        else if (!m_plan.flood)
            checkLoad(direction, figures);
    }

    void explainLittle(LinkDirection direction, const LinkFigures& figures, int settled)
    {
        // The causes are tried from the surest to the vaguest: a module that answered the setup
        // query, then bytes that form no packets, then damaged packets, and silence when nothing
        // else fits. Setup mode belongs to a port, not a direction, so the flag keeps a second
        // direction from saying it again.
        for (const LinkSide side : {LinkSide::A, LinkSide::B})
            if (m_test.inSetupMode(side) && !m_setupModeSaid[LinkTest::sideIndex(side)]) {
                m_setupModeSaid[LinkTest::sideIndex(side)] = true;
                add(LinkFinding::Kind::SetupMode,
                    QCoreApplication::translate("LinkDiagnosis",
                                                "端口 %1 上的模块回答了设置查询：它在设置模式（SET "
                                                "或 CS 接了低电平），不转发"
                                                "数据。让它回到正常模式再测。")
                        .arg(portName(side)));
            }
        // Asked of the test and not of the flags just set: when the first direction has already
        // named the module, the second one still stops here and adds no weaker guess.
        if (m_test.inSetupMode(LinkSide::A) || m_test.inSetupMode(LinkSide::B))
            return;
        const LinkSide receiver = m_test.receiverOf(direction);
        const qint64 stray = m_test.strayBytes(receiver);
        // Fewer stray bytes than one packet could be mere noise and do not point to a wrong speed.
        if (stray >= m_plan.packetBytes())
            add(LinkFinding::Kind::SpeedMismatch,
                about(direction, speedMismatchText(receiver, stray, settled)));
        else if (figures.corrupted > 0)
            add(LinkFinding::Kind::OnlyDamaged,
                about(direction, QCoreApplication::translate(
                                     "LinkDiagnosis",
                                     "大多数包到达时已损坏。请检查：串口速度等于模块速度；附近"
                                     "没有干扰。")));
        else
            add(LinkFinding::Kind::Silence, about(direction, silenceText(receiver, figures)));
    }

    QString speedMismatchText(LinkSide receiver, qint64 stray, int settled) const
    {
        const QString heard =
            QCoreApplication::translate("LinkDiagnosis",
                                        "端口 %1 收到 %2 字节，却不成包：串口速度与模块速度不符。")
                .arg(portName(receiver), QString::number(stray));
        // Stray bytes against all the bytes the settled packets held: 100 packets of 50 bytes make
        // 5000, so 4000 stray bytes give 0.8 (port too slow) and 6000 give 1.2 (port too fast).
        // Between 0.9 and 1.1 the text takes no side. The caller has made sure that settled is
        // above 0, so the division holds.
        const double share = double(stray) / (double(settled) * m_plan.packetBytes());
        const QString speed = QString::number(m_plan.portSpeed);
        if (share < 0.9)
            return heard + QCoreApplication::translate(
                               "LinkDiagnosis",
                               "收到的字节比发出的少：这个端口的速度（%1 bit/s）低于送来数据的"
                               "模块速度。把串口速度设为模块的速度，并核对两个模块的模块速度相同。")
                               .arg(speed);
        if (share > 1.1)
            return heard + QCoreApplication::translate(
                               "LinkDiagnosis",
                               "收到的字节比发出的多：这个端口的速度（%1 bit/s）高于送来数据的"
                               "模块速度。把串口速度设为模块的速度，并核对两个模块的模块速度相同。")
                               .arg(speed);
        return heard + QCoreApplication::translate(
                           "LinkDiagnosis", "核对串口速度（%1 bit/s）等于两个模块的模块速度。")
                           .arg(speed);
    }

    QString silenceText(LinkSide receiver, const LinkFigures& figures) const
    {
        // The figures can reach this point with some packets received, only fewer than half; the
        // share shown is then of the settled packets, since lossPercent leaves out those in
        // flight.
        QString text =
            figures.received == 0
                ? QCoreApplication::translate(
                      "LinkDiagnosis",
                      "端口 %1 什么也没收到。请检查：两个模块的信道、网络ID和模块速度相同；两个模块"
                      "都不在设置模式；距离和天线。")
                      .arg(portName(receiver))
                : QCoreApplication::translate(
                      "LinkDiagnosis",
                      "只有 %1% 的包完整到达。请检查：距离和天线；附近的干扰；两个模块的信道和网络"
                      "ID相同。")
                      .arg(shownFigure(100.0 - figures.lossPercent));
        if (m_plan.echo)
            text += QCoreApplication::translate("LinkDiagnosis",
                                                "远端模块的 TXD 须与它自己的 RXD 相连。");
        return text;
    }

    void checkLoad(LinkDirection direction, const LinkFigures& figures)
    {
        const std::optional<LatencyTrend> trend = latencyTrend(m_test.tally(direction));
        if (!trend || figures.received < kFewestForATrend)
            return;
        const double sentEveryMs = double(m_plan.sendIntervalUs()) / 1000.0;
        // Both signs are needed. At one packet every 100 ms, an arrival interval of 115 ms (above
        // 110) with a latency grown by 150 ms (above 100) is overload; the same 115 ms with a
        // latency grown by only 40 ms is not.
        if (trend->heldIntervalMs <= sentEveryMs * kOverloadPace ||
            trend->endMs - trend->startMs <= sentEveryMs)
            return;
        // The interval is rounded up, 110.2 to 111, so that the advice is not faster than what the
        // link was seen to carry.
        add(LinkFinding::Kind::Overload,
            about(direction,
                  QCoreApplication::translate(
                      "LinkDiagnosis",
                      "延迟从 %1 毫秒增至 %2 毫秒：发送的负荷超过了链路的能力，包在模块里排队。链路"
                      "承受的间隔约为 %3 毫秒。")
                      .arg(shownFigure(trend->startMs), shownFigure(trend->endMs),
                           QString::number(std::ceil(trend->heldIntervalMs)))));
    }

    const LinkTest& m_test;
    const LinkTestPlan& m_plan;
    LinkPorts m_ports;
    QList<LinkFinding> m_findings;
    // One flag per port, indexed by LinkTest::sideIndex.
    std::array<bool, 2> m_setupModeSaid{};
};

} // namespace

QList<LinkFinding> diagnose(const LinkTest& test, const LinkPorts& ports)
{
    return Diagnosis(test, ports).findings();
}

bool needsSetupProbe(const LinkTest& test)
{
    // One poor direction is enough. The test is the one that leads to explainLittle, so a probe is
    // wanted just when its answer would be used.
    for (const LinkDirection direction : test.directions()) {
        const LinkFigures figures = test.tally(direction).figures();
        if (littleCameThrough(figures))
            return true;
    }
    return false;
}
