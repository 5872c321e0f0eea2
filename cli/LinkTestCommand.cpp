// linktest: packets between two modules on this machine's adapters (or out to a module whose line
// is looped back, and home again), with loss, damage and one-way latency counted exactly.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/LinkDisplay.h"
#include "cli/LinkPlot.h"
#include "cli/Output.h"
#include "common/PrintableText.h"
#include "common/StopSignals.h"
#include "files/FileWriter.h"
#include "files/InputFiles.h"
#include "linktest/LinkCsv.h"
#include "linktest/LinkTestDriver.h"
#include "serial/PortOpening.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kMostPackets = 1'000'000;
constexpr int kLongestIntervalMs = 3'600'000;

QString option(const char* name)
{
    return QString::fromLatin1(name);
}

void describeOptions(CommandLine& command)
{
    command.parser().addOptions({
        {option("peer"),
         QCoreApplication::translate("LinkTestCommand", "另一端模块所接的端口（同一台电脑上）。"),
         QStringLiteral("P")},
        {option("echo"),
         QCoreApplication::translate(
             "LinkTestCommand", "远端模块的 TXD 与 RXD 相连：包发出后回到 --port，只测往返。")},
        {option("count"),
         QCoreApplication::translate("LinkTestCommand", "每个方向发送的包数（默认100）。"),
         QStringLiteral("N"), QStringLiteral("100")},
        {option("size"),
         QCoreApplication::translate("LinkTestCommand",
                                     "每包的数据字节数（默认16；包另有19字节，整个包最多为线路"
                                     "一秒能传的字节数）。"),
         QStringLiteral("BYTES"), QStringLiteral("16")},
        {option("interval"),
         QCoreApplication::translate("LinkTestCommand",
                                     "相邻两包的间隔毫秒数（默认：线路速度下一包的时间，--echo "
                                     "时为两倍，再加20%）。"),
         QStringLiteral("MS")},
        {option("both-ways"),
         QCoreApplication::translate("LinkTestCommand", "B 也向 A 发包，与 A 的包交替。")},
        {option("max-loss"),
         QCoreApplication::translate("LinkTestCommand",
                                     "丢包率超过这个百分数时退出码为1（默认100，即从不）。"),
         QStringLiteral("P"), QStringLiteral("100")},
        {option("csv"),
         QCoreApplication::translate(
             "LinkTestCommand", "把每个包写成 CSV 的一行：序号、方向、发送时间、收到时间、结果。"),
         QStringLiteral("FILE")},
        {option("plot"),
         QCoreApplication::translate("LinkTestCommand",
                                     "把每个包的延迟画成图：FILE.svg 或 FILE.png。"),
         QStringLiteral("FILE")},
    });
}

WorkflowError badValue(const QString& name, const QString& value, const QString& expected)
{
    return WorkflowError(FailureKind::Input,
                         QCoreApplication::translate("LinkTestCommand", "--%1 %2：%3")
                             .arg(name, printable(value), expected));
}

// A whole number from `lowest` to `highest` given to the option.
int numberOption(const QCommandLineParser& parser, const char* name, int lowest, int highest)
{
    const QString value = parser.value(option(name));
    const std::optional<int> number = decimalInteger(value);
    if (!number || *number < lowest || *number > highest)
        throw badValue(option(name), value,
                       QCoreApplication::translate("LinkTestCommand", "应为 %1 至 %2 的整数")
                           .arg(lowest)
                           .arg(highest));
    return *number;
}

double percentOption(const QCommandLineParser& parser, const char* name)
{
    const QString value = parser.value(option(name));
    bool ok = false;
    const double percent = value.toDouble(&ok);
    if (!ok || !(percent >= 0 && percent <= 100)) // NaN too
        throw badValue(option(name), value,
                       QCoreApplication::translate("LinkTestCommand", "应为 0 至 100 的百分数"));
    return percent;
}

LinkTestPlan planFrom(const QCommandLineParser& parser, const PortOptions& options)
{
    LinkTestPlan plan;
    plan.portSpeed = options.portSettings.speed;
    plan.echo = parser.isSet(option("echo"));
    plan.bothWays = parser.isSet(option("both-ways"));
    plan.count = numberOption(parser, "count", 1, kMostPackets);
    plan.payloadSize =
        numberOption(parser, "size", 0, LinkTestPlan::largestPayload(plan.portSpeed));
    if (parser.isSet(option("interval"))) {
        const int shortest = int(std::ceil(plan.shortestIntervalMs()));
        plan.intervalMs = numberOption(parser, "interval", shortest, kLongestIntervalMs);
    }
    plan.test = quint16(QRandomGenerator::global()->bounded(0x10000));
    return plan;
}

// The far end: --peer, or the looped-back line of --echo; exactly one of them.
QString peerFrom(const QCommandLineParser& parser)
{
    const bool echo = parser.isSet(option("echo"));
    const QStringList peers = parser.values(option("peer"));
    if (echo == !peers.isEmpty() || peers.size() > 1)
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "LinkTestCommand",
                                "quilmar-cli linktest：需要一个 --peer，或者 --echo（二者选一）"));
    if (echo && parser.isSet(option("both-ways")))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate(
                "LinkTestCommand",
                "quilmar-cli linktest：--both-ways 需要 --peer，不能与 --echo 同用"));
    return echo ? QString() : peers.first();
}

void requireOtherPort(const QString& port, const QString& peer, const PortMapping& mapping)
{
    if (deviceOf(port, mapping) == deviceOf(peer, mapping))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("LinkTestCommand", "--peer %1：与 --port %2 是同一个端口")
                .arg(printable(peer), printable(port)));
}

// A file the test will write at its end: refused now, before anything is sent, when it cannot be.
void requireWritable(const QCommandLineParser& parser, const char* name)
{
    if (!parser.isSet(option(name)))
        return;
    const QString path = parser.value(option(name));
    if (const int error = creationRefusal(path))
        throwFileError(path, QCoreApplication::translate("WorkflowError", "无法写入"), error);
}

void requirePlotFormat(const QCommandLineParser& parser)
{
    if (parser.isSet(option("plot")) && !plotFormatOf(parser.value(option("plot"))))
        throw badValue(
            option("plot"), parser.value(option("plot")),
            QCoreApplication::translate("LinkTestCommand", "文件名应以 .svg 或 .png 结尾"));
}

// Runs the test to its end; the signal that stopped it early, 0 when none did.
int runToEnd(LinkTestDriver& driver, LinkDisplay* display, StopSignals& stopSignals)
{
    if (const int signal = stopSignals.caught())
        throw Interrupted{signal};
    QEventLoop loop;
    QObject::connect(&driver, &LinkTestDriver::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &driver, &LinkTestDriver::stop);
    QTimer refresh;
    if (display) {
        QObject::connect(&refresh, &QTimer::timeout, &loop,
                         [display, &driver] { display->refresh(driver.now()); });
        refresh.start(display->refreshMs());
    }
    driver.start();
    if (!driver.test().finished())
        loop.exec();
    return stopSignals.caught();
}

// What the operator should look at when a direction brought nothing through whole.
QString adviceText(const LinkTest& test, LinkDirection direction)
{
    const LinkFigures figures = test.tally(direction).figures();
    QString text =
        figures.corrupted > 0
            ? QCoreApplication::translate(
                  "LinkTestCommand",
                  "只收到损坏的包。请检查：串口波特率（--baud）等于模块波特率；USB模式（--mode）与"
                  "接线相符；附近没有干扰。")
            : QCoreApplication::translate(
                  "LinkTestCommand",
                  "没有收到任何包。请检查：两个模块都不在设置模式（SET 和 CS 未接低电平）；两个模块"
                  "的信道、网络ID和模块波特率相同；串口波特率（--"
                  "baud）等于模块波特率；天线已接好。");
    if (test.plan().echo && figures.corrupted == 0)
        text += QCoreApplication::translate("LinkTestCommand",
                                            "远端模块的 TXD 须与它自己的 RXD 相连。");
    if (test.plan().bothWays)
        //: A direction of the link, and what went wrong on it.
        text = QCoreApplication::translate("LinkTestCommand", "%1：%2")
                   .arg(shownDirectionName(direction, false), text);
    return text;
}

// The exit code the figures give, with what the operator is told about it.
int verdict(const LinkTest& test, double maxLoss)
{
    int code = int(ExitCode::Ok);
    for (const LinkDirection direction : test.directions()) {
        if (test.tally(direction).receivedCount() == 0) {
            Output::error(adviceText(test, direction));
            code = int(ExitCode::ModuleFailed);
            continue;
        }
        const double loss = test.tally(direction).figures().lossPercent;
        if (loss > maxLoss) {
            Output::error(
                QCoreApplication::translate("LinkTestCommand", "%1：丢包率 %2% 超过 --max-loss %3%")
                    .arg(shownDirectionName(direction, test.plan().echo),
                         QString::number(loss, 'g', 6), QString::number(maxLoss)));
            code = int(ExitCode::ModuleFailed);
        }
    }
    return code;
}

// Writes the files asked for; false, having said why, when one could not be written.
bool writeFiles(const LinkTest& test, const QCommandLineParser& parser)
{
    try {
        if (parser.isSet(option("csv")))
            writeLinkCsv(test, parser.value(option("csv")));
        if (parser.isSet(option("plot")))
            writeLinkPlot(test, parser.value(option("plot")));
    } catch (const WorkflowError& error) {
        Output::error(error.message());
        return false;
    }
    return true;
}

} // namespace

int linkTestCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("linktest"),
                        QCoreApplication::translate(
                            "LinkTestCommand",
                            "在两个模块之间发送带序号、时间和校验的包，统计丢包、损坏、重复、乱序"
                            "和单向延迟。两个模块都不在设置模式，信道、网络ID和模块波特率相同。"),
                        {.port = true, .type = false, .json = true});
    describeOptions(command);
    if (!command.parse(arguments))
        return 0;
    const QCommandLineParser& parser = command.parser();
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
    const QString peer = peerFrom(parser);
    const LinkTestPlan plan = planFrom(parser, options);
    const double maxLoss = percentOption(parser, "max-loss");
    requirePlotFormat(parser);
    if (!plan.echo)
        requireOtherPort(port, peer, *environment.mapping);
    requireWritable(parser, "csv");
    requireWritable(parser, "plot");

    LinkTestDriver driver(plan, port, peer, options.portSettings, environment.mapping,
                          systemUsClock());
    Output output(options.json);
    std::optional<LinkDisplay> display;
    if (!output.json())
        display.emplace(driver.test());
    const int signal = runToEnd(driver, display ? &*display : nullptr, environment.stopSignals);
    const LinkTest& test = driver.test();
    if (display)
        display->summary();
    output.setDocument(linkDocument(test, port, peer));
    output.printDocument();
    // What the test found is kept as far as it can be, whatever stopped it.
    const bool written = writeFiles(test, parser);
    if (signal)
        throw Interrupted{signal};
    if (test.fault())
        throw WorkflowError(FailureKind::Port, test.fault()->message());
    if (!written)
        return int(ExitCode::FileFailed);
    return verdict(test, maxLoss);
}
