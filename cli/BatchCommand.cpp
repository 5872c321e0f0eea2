// batch: a production plan over one or more jigs at once, with a report that survives a crash.
#include "cli/BatchDisplay.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "common/PrintableText.h"
#include "common/StopSignals.h"
#include "production/BatchOptions.h"
#include "production/BatchRun.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <optional>

namespace {

// Turns the parsed options into the run's settings. A missing required option throws a
// WorkflowError of the Input kind, so batchCommand makes no BatchRun from incomplete settings.
BatchSettings settingsFrom(const CommandLine& command)
{
    const QCommandLineParser& parser = command.parser();
    const BatchOptions options = readBatchOptions(parser, QProcessEnvironment::systemEnvironment());
    const bool check = parser.isSet(QStringLiteral("check"));
    // A check opens no port, so --port may be missing there; --plan and --report are needed in
    // both modes.
    if (!parser.isSet(QStringLiteral("plan")) || options.report.isEmpty() ||
        (options.job.ports.isEmpty() && !check))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate(
                "BatchCommand", "quilmar-cli batch：需要 --plan、--report 和至少一个 --port"));
    // Only a warning: the settings are still returned and the batch goes on.
    if (options.passwordOnCommandLine)
        Output::error(passwordOnCommandLineWarning());
    return {.plan = lastOptionValue(parser, QStringLiteral("plan")),
            .report = options.report,
            .ports = options.job.ports,
            .portSettings = options.job.portSettings,
            .type = options.job.type,
            .records = options.records,
            .productionLine = options.productionLine,
            .idRange = options.idRange};
}

// Runs the batch to its end; a stop signal lets every jig finish the module in hand first.
void runToEnd(BatchRun& run, BatchDisplay& display, StopSignals& stopSignals)
{
    // The loop is the context of the display's connections, so they end with it when this function
    // returns, and no late change can redraw over the summary printed afterwards.
    QEventLoop loop;
    QObject::connect(&run, &BatchRun::changed, &loop, [&display] { display.refresh(); });
    QObject::connect(&run, &BatchRun::recorded, &loop,
                     [&display](const ReportRow& record) { display.recorded(record); });
    QObject::connect(&run, &BatchRun::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &run, &BatchRun::stop);
    // Draws the jigs once by hand, since later drawing waits for a signal of the run.
    display.refresh();
    run.start();
    // A signal caught before the connection above was made may have reached no slot, so it is
    // asked for here and passed on directly.
    if (stopSignals.caught())
        run.stop();
    // The run may already have finished inside start() or stop(). The quit sent then has no effect
    // on a loop that isn't running yet, and exec() would wait with nothing left to end it.
    if (!run.isFinished())
        loop.exec();
}

// Picks one exit code by rank: failed recording first, then a stop signal, then a lost port, then
// modules or rows not done. The first match wins, so a stopped batch whose report also failed
// returns FileFailed and not the signal's code.
int exitCodeOf(BatchRun& run, StopSignals& stopSignals)
{
    if (!run.unrecorded().isEmpty() || run.reportFailure() || run.storeFailure())
        return static_cast<int>(ExitCode::FileFailed);
    // The shell's convention for a signal: SIGINT, number 2, gives 130 and SIGTERM, number 15,
    // gives 143.
    if (const int signal = stopSignals.caught())
        return 128 + signal;
    const QList<const Jig*> jigs = run.jigs();
    // One lost jig is enough, even when the other jigs completed the whole plan.
    if (std::any_of(jigs.begin(), jigs.end(),
                    [](const Jig* jig) { return jig->state() == JigState::Lost; }))
        return static_cast<int>(ExitCode::PortFailed);
    // Rows another line gave are no failure of this one, unless no module in hand was set at all.
    if (run.left() > 0 || run.failed() > 0 || !run.rowsInDoubt().isEmpty() ||
        (run.passed() == 0 && run.taken() > 0))
        return static_cast<int>(ExitCode::ModuleFailed);
    // Reached, for example, with 5 passed, 2 taken and no row left, failed or in doubt; with 0
    // passed and the same 2 taken the test above returns ModuleFailed.
    return static_cast<int>(ExitCode::Ok);
}

// With nothing to do, the run says how the plan stands: every row done, some settled without a
// module of this plan.
int nothingToDo(const BatchRun& run)
{
    if (run.rowsSettled() == 0) {
        Output(false).line(QCoreApplication::translate("BatchCommand", "计划中的 %1 行都已完成.")
                               .arg(run.planRows()));
        return static_cast<int>(ExitCode::Ok);
    }
    // The done rows are the plan's rows less the settled ones: 10 rows with 3 settled read as 7
    // done and 3 settled.
    Output(false).line(
        QCoreApplication::translate(
            "BatchCommand",
            "计划中的 %1 行都已处理：%2 行已完成，%3 行的ID已由其他模块得到或已报废.")
            .arg(QString::number(run.planRows()),
                 QString::number(run.planRows() - run.rowsSettled()),
                 QString::number(run.rowsSettled())));
    return static_cast<int>(ExitCode::Ok);
}

void addOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {QStringLiteral("plan"),
         QCoreApplication::translate(
             "BatchCommand", "计划表 PLAN.csv：列 id,net,power,baud,channel,user（顺序不限），"
                             "id 为 next 表示上一行的 id 加 1；每个模块ID只能出现一次。"),
         QStringLiteral("PLAN.csv")},
        {QStringLiteral("check"),
         QCoreApplication::translate("BatchCommand",
                                     "只检查计划和报告，说明还要做几行，不打开端口。")},
    });
    addBatchOptions(parser);
}

} // namespace

// After parsing and preparing there are three ways out: report a check, say that nothing is left
// to do, or run to the end and sum up. Wrong settings leave by exception instead. The run is
// declared before the display that refers to it, so the display is destroyed first.
int batchCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("batch"),
        QCoreApplication::translate(
            "BatchCommand",
            "按计划表批量设置模块：每个 --port 一个工位，同时进行。等模块应答，取计划中"
            "下一行，读版本，记下要发的设置帧，设置，确认，核对，写一行报告（写入磁盘后才接下一"
            "个模块），等模块取下。再次以同一报告运行时接着做。设置帧发出而没有核对的模块状态不明："
            "它的ID不会给别的模块，直到它被放回工位核对，或用 records settle 处理。Ctrl+C、"
            "SIGTERM、SIGHUP：各工位做完手上的模块并记入报告后停止。"),
        OptionGroups{.port = false, .type = false, .json = false});
    addOptions(command.parser());
    command.takeRepeated(QStringLiteral("port")); // a jig each
    // Returns before settingsFrom, so a command line that ends here is not asked for --plan.
    if (!command.parse(arguments))
        return 0;
    const BatchSettings settings = settingsFrom(command);
    BatchEnvironment machine;
    machine.mapping = environment.mapping;
    BatchRun run(settings, machine);
    const bool check = command.parser().isSet(QStringLiteral("check"));
    // The display's thread comes first: a machine out of threads refuses the batch before a
    // report is made.
    std::optional<BatchDisplay> display;
    // Stays empty for a check. The check returns below before display is first dereferenced, so it
    // is set wherever it is used.
    if (!check)
        display.emplace(run);
    run.prepare(check ? BatchRun::Preparation::CheckOnly : BatchRun::Preparation::Full);
    if (check) {
        Output(false).line(
            QCoreApplication::translate("BatchCommand", "计划 %1 行，已完成 %2 行，还要做 %3 行.")
                .arg(QString::number(run.planRows()),
                     QString::number(run.planRows() - run.rowsToDo() - run.rowsSettled() -
                                     run.inDoubtAtStart().size()),
                     QString::number(run.rowsToDo())));
        // Doubts are listed but do not change the result: a check that gets this far returns 0
        // with or without them.
        for (const RowInDoubt& row : run.inDoubtAtStart())
            Output::error(inDoubtText(row));
        return 0;
    }
    if (!run.hasWork())
        return nothingToDo(run);
    // Must come before runToEnd, whose first refresh starts the live table; text written between
    // two redraws would upset the cursor's way back.
    display->announceDoubts();
    runToEnd(run, *display, environment.stopSignals);
    display->summary();
    return exitCodeOf(run, environment.stopSignals);
}
