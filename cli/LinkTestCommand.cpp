// linktest: packets between two modules on this machine's adapters (or out to a module whose line
// is looped back, and home again), with loss, damage and one-way latency counted exactly.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/LinkDisplay.h"
#include "cli/Output.h"
#include "cli/OutputChecks.h"
#include "cli/SettingsCheck.h"
#include "common/PrintableText.h"
#include "common/StopSignals.h"
#include "files/FileWriter.h"
#include "files/InputFiles.h"
#include "linktest/LinkCsv.h"
#include "linktest/LinkDiagnosis.h"
#include "linktest/LinkTestDriver.h"
#include "linktest/plot/LinkPlotFile.h"
#include "serial/PortOpening.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Bounds on what may be typed, checked by numberOption. The longest interval is one hour; the
// longest run is 604,800 seconds, seven days.
constexpr int kMostPackets = 1'000'000;
constexpr int kLongestIntervalMs = 3'600'000;
constexpr int kLongestSeconds = 7 * 24 * 3600;

// Lets option names be plain literals. The spelling used for a lookup must match the one in
// describeOptions, since a QCommandLineParser only warns about an unknown name and then treats the
// option as not given.
QString option(const char* name)
{
    return QString::fromLatin1(name);
}

// Must run before parse. Only --size and --max-loss carry defaults here, so value() can be read
// for them unasked; the other number options have none, and planFrom asks isSet before reading
// them.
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
         QCoreApplication::translate("LinkTestCommand",
                                     "每个方向发送的包数（默认100；0：直到按 Ctrl+C 或 --duration "
                                     "结束）。"),
         QStringLiteral("N")},
        {option("duration"),
         QCoreApplication::translate(
             "LinkTestCommand", "发送这么多秒后结束（不给 --count 时不限包数）：边走边测时用。"),
         QStringLiteral("SECONDS")},
        {option("flood"),
         QCoreApplication::translate(
             "LinkTestCommand", "这么多秒内一包接一包不停地发，报告链路实际送达的有效数据速率、"
                                "丢包和延迟的增长：测链路的真实容量。"),
         QStringLiteral("SECONDS")},
        {option("check-settings"),
         QCoreApplication::translate("LinkTestCommand",
                                     "测试前读取两个模块的设置（两个模块须在设置模式），列出信道、"
                                     "网络ID和模块速度中不同的项；相同时等两个模块回到正常模式"
                                     "（按 Enter）再测。")},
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
         QCoreApplication::translate("LinkTestCommand",
                                     "把每个包写成 CSV 的一行：序号、方向、发送时间、收到时间、结果"
                                     "（- 为标准输出，此时进度和结果写到标准错误）。"),
         QStringLiteral("FILE")},
        {option("plot"),
         QCoreApplication::translate("LinkTestCommand",
                                     "把每个包的延迟画成图：FILE.svg 或 FILE.png（管道或设备为 "
                                     "SVG）。"),
         QStringLiteral("FILE")},
    });
}

// Builds the error and leaves the throwing to the caller. The three texts go into one arg call,
// which fills all places in a single pass, so a value that itself contains "%1" is shown as typed.
WorkflowError badValue(const QString& name, const QString& value, const QString& expected)
{
    return WorkflowError(FailureKind::Input,
                         QCoreApplication::translate("LinkTestCommand", "--%1 %2：%3")
                             .arg(name, printable(value), expected));
}

// A whole number from `lowest` to `highest` given to the option.
int numberOption(const QCommandLineParser& parser, const char* name, int lowest, int highest)
{
    // The caller must know the option was given or has a default: an absent option without one
    // reads as empty text.
    const QString value = parser.value(option(name));
    const std::optional<int> number = decimalInteger(value);
    // Both bounds are allowed values. With 0 as the lowest, --count 0 passes, while --duration 0
    // is refused because its lowest is 1.
    if (!number || *number < lowest || *number > highest)
        throw badValue(option(name), value,
                       QCoreApplication::translate("LinkTestCommand", "应为 %1 至 %2 的整数")
                           .arg(lowest)
                           .arg(highest));
    return *number;
}

double percentOption(const QCommandLineParser& parser, const char* name)
{
    // Without --max-loss this reads the declared default of 100, which passes the check below like
    // a typed value.
    const QString value = parser.value(option(name));
    bool ok = false;
    const double percent = value.toDouble(&ok);
    // Written as a negated range test because comparisons with NaN are false; testing for "below 0
    // or above 100" would let NaN through.
    if (!ok || !(percent >= 0 && percent <= 100)) // NaN too
        throw badValue(option(name), value,
                       QCoreApplication::translate("LinkTestCommand", "应为 0 至 100 的百分数"));
    return percent;
}

// --flood sets its own pace and length.
void refuseBesideFlood(const QCommandLineParser& parser)
{
    // The first of these found on the command line is the one the message names, in this order and
    // not in the order typed.
    for (const char* name : {"count", "duration", "interval"})
        if (parser.isSet(option(name)))
            throw WorkflowError(
                FailureKind::Input,
                QCoreApplication::translate("LinkTestCommand",
                                            "quilmar-cli linktest：--flood 不能与 --%1 同用")
                    .arg(option(name)));
}

// Turns the options into a plan, in an order that matters: the duration is settled before the
// count, whose default depends on it, and the speed before the payload limit. So --duration 60
// alone gives count 0 and 60,000 ms, --count 50 --duration 60 keeps both limits, and --flood 10
// gives count 0 and 10,000 ms, as --count is refused beside it.
LinkTestPlan planFrom(const QCommandLineParser& parser, const PortOptions& options)
{
    LinkTestPlan plan;
    plan.portSpeed = options.portSettings.speed;
    plan.echo = parser.isSet(option("echo"));
    plan.bothWays = parser.isSet(option("both-ways"));
    plan.flood = parser.isSet(option("flood"));
    if (plan.flood) {
        refuseBesideFlood(parser);
        // A flood's length takes the place of --duration, and both end up in the same field in
        // milliseconds.
        plan.durationMs = qint64(numberOption(parser, "flood", 1, kLongestSeconds)) * 1000;
    } else if (parser.isSet(option("duration"))) {
        plan.durationMs = qint64(numberOption(parser, "duration", 1, kLongestSeconds)) * 1000;
    }
    // A duration alone runs as long as it says; a count alone, or neither, sends 100.
    plan.count = parser.isSet(option("count")) ? numberOption(parser, "count", 0, kMostPackets)
                 : plan.durationMs > 0         ? 0
                                               : 100;
    // The upper bound follows from the port speed, so the sizes accepted can differ between two
    // speeds. A size of 0 is allowed: a packet then carries no payload.
    plan.payloadSize =
        numberOption(parser, "size", 0, LinkTestPlan::largestPayload(plan.portSpeed));
    // Without --interval the plan keeps the interval it was constructed with.
    if (parser.isSet(option("interval"))) {
        // Asked only once speed, echo and payload size are in the plan. Rounding up keeps the
        // lowest accepted whole number from falling under the plan's limit: 12.3 ms becomes 13,
        // where 12 would be too short.
        const int shortest = int(std::ceil(plan.shortestIntervalMs()));
        plan.intervalMs = numberOption(parser, "interval", shortest, kLongestIntervalMs);
    }
    // Drawn afresh for each run. The bound is exclusive, so the result is 0 to 65,535 and the cast
    // to 16 bits loses nothing.
    plan.test = quint16(QRandomGenerator::global()->bounded(0x10000));
    return plan;
}

// The far end: --peer, or the looped-back line of --echo; exactly one of them.
QString peerFrom(const QCommandLineParser& parser)
{
    // The two sides of the comparison are equal when both options are given or neither is, and
    // each case is refused. values() returns every --peer typed, so a repeated one is caught by
    // the size test instead of being dropped silently.
    const bool echo = parser.isSet(option("echo"));
    const QStringList peers = parser.values(option("peer"));
    if (echo == !peers.isEmpty() || peers.size() > 1)
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "LinkTestCommand",
                                "quilmar-cli linktest：需要一个 --peer，或者 --echo（二者选一）"));
    // Both this option and --check-settings need a second module on a port of its own, which
    // --echo does not have.
    if (echo && parser.isSet(option("both-ways")))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate(
                "LinkTestCommand",
                "quilmar-cli linktest：--both-ways 需要 --peer，不能与 --echo 同用"));
    if (echo && parser.isSet(option("check-settings")))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate(
                "LinkTestCommand",
                "quilmar-cli linktest：--check-settings 需要 --peer，不能与 --echo 同用"));
    // An empty name stands for the echo case from here on; requireOutputsApart tests for it.
    // first() is safe to take because the checks above leave exactly one peer when echo is off.
    return echo ? QString() : peers.first();
}

// Compares the devices behind the names, not the names, so one port given under two names is
// refused as well. Called only without --echo, when there is a peer to resolve.
void requireOtherPort(const QString& port, const QString& peer, const PortMapping& mapping)
{
    if (deviceOf(port, mapping) == deviceOf(peer, mapping))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("LinkTestCommand", "--peer %1：与 --port %2 是同一个端口")
                .arg(printable(peer), printable(port)));
}

// The files the test writes at its end, each opened at its start.
struct LinkFiles {
    // Each is empty when its option was not given, which is how writeFiles knows what to write.
    std::optional<FileWriter> csv;
    std::optional<FileWriter> plot;
};

// The files the test will write at its end, opened now, before anything is sent: refused when one
// cannot be written (a stream is opened and kept open to the end) or both name one file. The CSV
// is text, so "-" is standard output; the plot is not.
LinkFiles requireWritable(const QCommandLineParser& parser)
{
    // An option not given yields an empty writer and no error. One that was given either comes
    // back open or throws, so later code need not test for a failed opening. `dash` says how the
    // name "-" is taken.
    const auto open = [&parser](const char* name, FileWriter::Dash dash) {
        std::optional<FileWriter> writer;
        if (parser.isSet(option(name))) {
            writer.emplace(parser.value(option(name)), dash);
            if (writer->error() != 0)
                throwCannotWrite(*writer);
        }
        return writer;
    };
    // Braces evaluate in order, so the CSV is opened first, and its error is the one reported when
    // neither file can be opened.
    LinkFiles files{open("csv", FileWriter::Dash::StandardOutput),
                    open("plot", FileWriter::Dash::Name)};
    if (files.csv && files.plot && files.csv->sameFileAs(*files.plot))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("LinkTestCommand", "--csv %1 与 --plot %2 是同一个文件")
                .arg(printable(files.csv->path()), printable(files.plot->path())));
    return files;
}

// A plot file's name says its format; a pipe's or a device's need not (it gets SVG).
void requirePlotFormat(const QCommandLineParser& parser, const LinkFiles& files)
{
    // Asked after the opening because the writer itself tells whether its target is a stream. A
    // regular file named result.pdf is refused here, before the test sends anything.
    if (files.plot && !files.plot->toStream() && !plotFormatOf(files.plot->path()))
        throw badValue(
            option("plot"), parser.value(option("plot")),
            QCoreApplication::translate("LinkTestCommand", "文件名应以 .svg 或 .png 结尾"));
}

// The files are named apart from the ports under test, and only the CSV may take standard
// output, which a JSON document would share.
void requireOutputsApart(const QCommandLineParser& parser, const QString& port, const QString& peer,
                         const PortOptions& options, const PortMapping& mapping)
{
    // Called before requireWritable, so an output that names a port under test is refused before
    // that device is opened as a file. The meaning of "-" paired with each option here has to
    // agree with the one requireWritable passes to the writer.
    for (const auto& [name, dash] : {std::pair{"csv", OutputTarget::Dash::StandardOutput},
                                     std::pair{"plot", OutputTarget::Dash::Name}}) {
        if (!parser.isSet(option(name)))
            continue;
        const QString output = parser.value(option(name));
        const QString shown = u"--" + option(name);
        requireApartFromPort(shown, output, dash, u"--port"_s, port, mapping);
        // The peer is empty with --echo, and then there is only one port to keep apart from.
        if (!peer.isEmpty())
            requireApartFromPort(shown, output, dash, u"--peer"_s, peer, mapping);
        if (dash == OutputTarget::Dash::StandardOutput)
            requireOneStandardOutput(u"quilmar-cli linktest"_s, shown, output, options.json);
    }
}

// Runs the test to its end; the signal that stopped it early, 0 when none did.
int runToEnd(LinkTestDriver& driver, LinkDisplay* display, StopSignals& stopSignals)
{
    // A signal that came before the connections below would reach nobody through stopRequested, so
    // it is asked for once here, before any packet goes out.
    if (const int signal = stopSignals.caught())
        throw Interrupted{signal};
    QEventLoop loop;
    // Connected before start(), so that neither the end of the test nor a stop request can slip
    // past between the start and the loop.
    QObject::connect(&driver, &LinkTestDriver::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &driver, &LinkTestDriver::stop);
    QTimer refresh;
    // The display is null for JSON output; the timer is then never started and the test runs
    // without progress.
    if (display) {
        QObject::connect(&refresh, &QTimer::timeout, &loop,
                         [display, &driver] { display->refresh(driver.now()); });
        refresh.start(display->refreshMs());
    }
    driver.start();
    // If the test is already over when start() returns, its finished signal came before the loop
    // ran. quit() has no effect on a loop not yet running, so exec() would then wait for a signal
    // that does not come again.
    if (!driver.test().finished())
        loop.exec();
    return stopSignals.caught();
}

// What the limits the operator set, and a test with nothing settled, add to the findings.
QList<LinkFinding> limitFindings(const LinkTest& test, double maxLoss)
{
    // One direction adds at most one finding. With 5 sent and 5 in flight, or nothing sent at all,
    // it is undecided and its loss is not judged. Otherwise the comparison is strict: a loss of
    // exactly 2% passes --max-loss 2, and the default of 100 cannot be exceeded.
    QList<LinkFinding> findings;
    for (const LinkDirection direction : test.directions()) {
        const LinkFigures figures = test.tally(direction).figures();
        const QString name = shownDirectionName(direction, test.plan().echo);
        if (figures.sent == figures.inFlight)
            findings.append(
                {.kind = LinkFinding::Kind::Undecided,
                 .text = QCoreApplication::translate("LinkTestCommand",
                                                     "%1：停止时发出的包都还在途，无从判断链路")
                             .arg(name)});
        else if (figures.lossPercent > maxLoss)
            findings.append({.kind = LinkFinding::Kind::LossAboveLimit,
                             .text = QCoreApplication::translate(
                                         "LinkTestCommand", "%1：丢包率 %2% 超过 --max-loss %3%")
                                         .arg(name, shownFigure(figures.lossPercent),
                                              QString::number(maxLoss))});
    }
    return findings;
}

// The exit code the findings give, each said on standard error.
int verdict(const LinkTest& test, const QList<LinkFinding>& findings)
{
    // Every finding is printed, but only one marked as failing changes the code; the rest are
    // information.
    int code = int(ExitCode::Ok);
    for (const LinkFinding& finding : findings) {
        Output::error(finding.text);
        if (finding.fails)
            code = int(ExitCode::ModuleFailed);
    }
    // A direction in which nothing was received fails the command whatever the findings say, so
    // --max-loss 100 does not turn a dead link into a success.
    for (const LinkDirection direction : test.directions())
        if (test.tally(direction).receivedCount() == 0)
            code = int(ExitCode::ModuleFailed);
    return code;
}

// Writes the files asked for; false, having said why, when one could not be written.
bool writeFiles(const LinkTest& test, LinkFiles& files)
{
    // A failure to write is reported and turned into a result instead of passing through, so the
    // caller still prints the verdict and can give a signal or a port fault precedence over it.
    try {
        if (files.csv)
            writeLinkCsv(test, *files.csv);
        if (files.plot)
            writeLinkPlot(test, *files.plot);
    } catch (const WorkflowError& error) {
        Output::error(error.message());
        return false;
    }
    return true;
}

} // namespace

// Works in stages: refuse bad arguments, open the output files, compare the modules if asked, run
// the test, then report. Failures of the run itself are held back until the results have been
// printed and written, and only then decide how the command ends.
int linkTestCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("linktest"),
                        QCoreApplication::translate(
                            "LinkTestCommand",
                            "在两个模块之间发送带序号、时间和校验的包，统计丢包、损坏、重复、乱序"
                            "和单向延迟。两个模块都不在设置模式，信道、网络ID和模块波特率相同。"),
                        {.port = true, .type = false, .json = true});
    describeOptions(command);
    // A false from parse ends the command with success, before any port or file is touched.
    if (!command.parse(arguments))
        return 0;
    const QCommandLineParser& parser = command.parser();
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
    // These checks need nothing but the arguments and the port mapping, so they come before files
    // are opened.
    const QString peer = peerFrom(parser);
    const LinkTestPlan plan = planFrom(parser, options);
    const double maxLoss = percentOption(parser, "max-loss");
    if (!plan.echo)
        requireOtherPort(port, peer, *environment.mapping);
    requireOutputsApart(parser, port, peer, options, *environment.mapping);
    LinkFiles files = requireWritable(parser);
    requirePlotFormat(parser, files);

    // Left until the arguments are accepted and the files are open, so that the operator does not
    // handle the modules for a run that would be refused anyway.
    if (parser.isSet(option("check-settings")) && !modulesAgree(port, peer, options, environment))
        return int(ExitCode::ModuleFailed);

    LinkTestDriver driver(plan, port, peer, options.portSettings, environment.mapping,
                          systemUsClock());
    // A second stop ends the test at once, and what it found is still printed and written.
    environment.stopSignals.setAgain(StopSignals::Again::Waits);
    Output output(options.json);
    // Stays empty for JSON, so that progress does not mix with the document. When the CSV takes
    // standard output, the display moves to standard error for the same reason.
    std::optional<LinkDisplay> display;
    if (!output.json())
        display.emplace(driver.test(),
                        files.csv && files.csv->toStandardOutput() ? stderr : stdout);
    // Only remembered here; the throw waits until the end. It is cleared below when neither a
    // count nor a duration limits the test, since stopping is then the normal end and the verdict
    // gives the exit code.
    int signal = runToEnd(driver, display ? &*display : nullptr, environment.stopSignals);
    const LinkTest& test = driver.test();
    // A test that runs until stopped ends that way.
    if (plan.count == 0 && plan.durationMs == 0)
        signal = 0;
    // The JSON document and the verdict are given this same list, so what is printed and what sets
    // the exit code agree.
    const QList<LinkFinding> findings = diagnose(test, {port, peer}) + limitFindings(test, maxLoss);
    if (display)
        display->summary();
    output.setDocument(linkDocument(test, port, peer, findings));
    output.printDocument();
    // What the test found is kept as far as it can be, whatever stopped it.
    const bool written = writeFiles(test, files);
    // Called before the exits below, so the findings reach standard error even when a signal, a
    // port fault or a failed file decides the result.
    const int code = verdict(test, findings);
    // The order sets which outcome wins: a signal, then a port fault, then a file that could not
    // be written, and last the verdict on the link.
    if (signal)
        throw Interrupted{signal};
    if (test.fault())
        throw WorkflowError(FailureKind::Port, test.fault()->message());
    if (!written)
        return int(ExitCode::FileFailed);
    return code;
}
