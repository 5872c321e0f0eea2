// batch: a production plan over one or more jigs at once, with a report that survives a crash.
#include "cli/BatchDisplay.h"
#include "cli/BatchPort.h"
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/Plan.h"
#include "cli/Report.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

namespace {

using namespace std::chrono_literals;

// Set by Ctrl+C; the batch looks at it every tick. A signal handler may do no more than this.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
}

QList<PlanRow> rowsLeft(const QList<PlanRow>& plan, const QSet<int>& done)
{
    QList<PlanRow> rows;
    for (const PlanRow& row : plan)
        if (!done.contains(row.row))
            rows.append(row);
    return rows;
}

struct Tally {
    int done = 0;
    int failed = 0;
};

// Runs the ports until each is done: no rows left, stopped, or its adapter gone.
Tally run(const QList<BatchPort*>& ports, Report& report, BatchDisplay& display)
{
    QEventLoop loop;
    std::optional<QString> reportFailure;
    for (BatchPort* port : ports) {
        QObject::connect(port, &BatchPort::reported, &loop, [&](const ReportRow& row) {
            try {
                report.append(row);
            } catch (const AppError& error) {
                reportFailure = error.message();
                for (BatchPort* each : ports)
                    each->stop();
            }
            display.reported(row);
        });
        QObject::connect(port, &BatchPort::changed, &loop, [&display] { display.refresh(); });
    }
    QTimer ticker;
    ticker.setInterval(100ms);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (g_interrupted)
            for (BatchPort* port : ports)
                port->stop();
        for (BatchPort* port : ports)
            port->tick();
        display.refresh();
        if (std::all_of(ports.begin(), ports.end(),
                        [](const BatchPort* p) { return p->finished(); }))
            loop.quit();
    });
    ticker.start();
    display.refresh();
    loop.exec();
    if (reportFailure)
        throw CliError(ExitCode::ModuleFailed, *reportFailure);
    Tally tally;
    for (const BatchPort* port : ports) {
        tally.done += port->done();
        tally.failed += port->failed();
        if (!port->lost().isEmpty())
            Output::error(port->lost());
    }
    return tally;
}

} // namespace

int batchCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("batch"),
        QStringLiteral("按计划表批量设置模块：每个 --port 一个工位，同时进行。等模块应答，取计划中"
                       "下一行，读版本，设置，确认，核对，写一行报告（写入磁盘后才接下一个模块），"
                       "等模块取下。再次以同一报告运行时跳过已完成的行。Ctrl+C：各工位做完手上的"
                       "模块后停止。"),
        OptionGroups{.line = true, .type = true, .json = false});
    command.parser().addOptions({
        {QStringLiteral("plan"),
         QStringLiteral("计划表 PLAN.csv：列 id,net,power,baud,channel,user（顺序不限），"
                        "id 为 next 表示上一行的 id 加 1。"),
         QStringLiteral("PLAN.csv")},
        {QStringLiteral("report"),
         QStringLiteral("报告 REPORT.csv（UTF-8）：time,port,row,version,before,after,result,"
                        "detail。"),
         QStringLiteral("REPORT.csv")},
    });
    if (!command.parse(arguments))
        return 0;
    const LineOptions line = command.line();
    const QCommandLineParser& parser = command.parser();
    if (line.ports.isEmpty() || !parser.isSet(QStringLiteral("plan")) ||
        !parser.isSet(QStringLiteral("report")))
        throw CliError(
            ExitCode::BadInput,
            QStringLiteral("quilmar-cli batch：需要 --plan、--report 和至少一个 --port"));

    const QList<PlanRow> plan = loadPlan(parser.value(QStringLiteral("plan")), line.type);
    Report report(parser.value(QStringLiteral("report")));
    report.open();
    const QList<PlanRow> left = rowsLeft(plan, report.doneRows());
    if (left.isEmpty()) {
        Output(false).line(QStringLiteral("计划中的 %1 行都已完成.").arg(plan.size()));
        return 0;
    }

    RowQueue rows(left);
    QList<BatchPort*> ports;
    QObject owner;
    for (const QString& port : line.ports)
        ports.append(new BatchPort(port, line, environment.mapping, rows, &owner));
    // Every jig must be usable before the first frame goes out.
    for (BatchPort* port : ports)
        port->open();

    g_interrupted = 0;
    std::signal(SIGINT, onInterrupt);
    BatchDisplay display(ports);
    const Tally tally = run(ports, report, display);
    std::signal(SIGINT, SIG_DFL);
    display.summary(tally.done, tally.failed, rows.left());
    const bool complete = rows.finished() && tally.failed == 0;
    return complete ? 0 : static_cast<int>(ExitCode::ModuleFailed);
}
