// batch: a production plan over one or more jigs at once, with a report that survives a crash.
#include "cli/BatchDisplay.h"
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "common/PrintableText.h"
#include "common/StopSignals.h"
#include "workflows/BatchRun.h"
#include "workflows/FileLocations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>

namespace {

// --id-range 1000-1FFF: two IDs of four hex digits, the first not above the second.
IdRange idRangeFrom(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"));
    const QRegularExpressionMatch match = form.match(text);
    const IdRange range{quint16(match.captured(1).toUInt(nullptr, 16)),
                        quint16(match.captured(2).toUInt(nullptr, 16))};
    if (!match.hasMatch() || range.first > range.last)
        throw CliError(QCoreApplication::translate("BatchCommand",
                                                   "--id-range %1：应为两个四位十六进制的ID，如 "
                                                   "1000-1FFF，前一个不大于后一个")
                           .arg(printable(text)));
    return range;
}

BatchSettings settingsFrom(const CommandLine& command, const LineOptions& line)
{
    const QCommandLineParser& parser = command.parser();
    const bool check = parser.isSet(QStringLiteral("check"));
    if (!parser.isSet(QStringLiteral("plan")) || !parser.isSet(QStringLiteral("report")) ||
        (line.ports.isEmpty() && !check))
        throw CliError(QCoreApplication::translate(
            "BatchCommand", "quilmar-cli batch：需要 --plan、--report 和至少一个 --port"));
    BatchSettings settings;
    settings.plan = parser.value(QStringLiteral("plan"));
    settings.report = parser.value(QStringLiteral("report"));
    settings.ports = line.ports;
    settings.line = line.line;
    settings.type = line.type;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    settings.records = recordsAddressFrom(parser.value(QStringLiteral("records")), environment,
                                          defaultRecordsPath(environment));
    settings.productionLine = parser.isSet(QStringLiteral("line"))
                                  ? parser.value(QStringLiteral("line"))
                                  : defaultProductionLine();
    if (parser.isSet(QStringLiteral("id-range")))
        settings.idRange = idRangeFrom(parser.value(QStringLiteral("id-range")));
    if (settings.productionLine.trimmed().isEmpty())
        throw CliError(
            QCoreApplication::translate("BatchCommand", "quilmar-cli batch：--line 不能为空"));
    return settings;
}

// Runs the batch to its end; a stop signal lets every jig finish the module in hand first.
void runToEnd(BatchRun& run, BatchDisplay& display, StopSignals& stopSignals)
{
    QEventLoop loop;
    QObject::connect(&run, &BatchRun::changed, &loop, [&display] { display.refresh(); });
    QObject::connect(&run, &BatchRun::recorded, &loop,
                     [&display](const ModuleRecord& record) { display.recorded(record); });
    QObject::connect(&run, &BatchRun::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &run, &BatchRun::stop);
    display.refresh();
    run.start();
    if (stopSignals.caught())
        run.stop();
    if (!run.isFinished())
        loop.exec();
}

int exitCodeOf(BatchRun& run, StopSignals& stopSignals)
{
    if (!run.unrecorded().isEmpty() || run.reportFailure() || run.storeFailure())
        return static_cast<int>(ExitCode::FileFailed);
    if (const int signal = stopSignals.caught())
        return 128 + signal;
    const QList<const Jig*> jigs = run.jigs();
    if (std::any_of(jigs.begin(), jigs.end(),
                    [](const Jig* jig) { return jig->state() == JigState::Lost; }))
        return static_cast<int>(ExitCode::PortFailed);
    if (run.left() > 0 || run.failed() > 0)
        return static_cast<int>(ExitCode::ModuleFailed);
    return static_cast<int>(ExitCode::Ok);
}

} // namespace

int batchCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("batch"),
        QCoreApplication::translate(
            "BatchCommand",
            "按计划表批量设置模块：每个 --port 一个工位，同时进行。等模块应答，取计划中"
            "下一行，读版本，设置，确认，核对，写一行报告（写入磁盘后才接下一个模块），"
            "等模块取下。再次以同一报告运行时跳过已完成的行。Ctrl+C、SIGTERM、SIGHUP："
            "各工位做完手上的模块并记入报告后停止。"),
        OptionGroups{.line = true, .type = true, .json = false});
    command.parser().addOptions({
        {QStringLiteral("plan"),
         QCoreApplication::translate(
             "BatchCommand", "计划表 PLAN.csv：列 id,net,power,baud,channel,user（顺序不限），"
                             "id 为 next 表示上一行的 id 加 1；每个模块ID只能出现一次。"),
         QStringLiteral("PLAN.csv")},
        {QStringLiteral("report"),
         QCoreApplication::translate(
             "BatchCommand", "报告 REPORT.csv（UTF-8）：time,port,row,version,before,after,result,"
                             "detail,id。运行期间独占。"),
         QStringLiteral("REPORT.csv")},
        {QStringLiteral("records"),
         QCoreApplication::translate(
             "BatchCommand",
             "同时把每个模块记入这个记录库，并在发出设置帧之前预留它的ID：sqlite:PATH、"
             "postgresql://[用户[:密码]@][主机][:端口]/库[?参数] 或 none（默认：QUILMAR_RECORDS，"
             "否则本机的 SQLite 记录库）。"),
         QStringLiteral("ADDRESS")},
        {QStringLiteral("line"),
         QCoreApplication::translate("BatchCommand", "本生产线在记录中的名字（默认：主机名）。"),
         QStringLiteral("NAME")},
        {QStringLiteral("id-range"),
         QCoreApplication::translate("BatchCommand",
                                     "id 为 auto 的行从这个范围中取最小的空闲ID，如 1000-1FFF。"),
         QStringLiteral("FIRST-LAST")},
        {QStringLiteral("check"),
         QCoreApplication::translate("BatchCommand",
                                     "只检查计划和报告，说明还要做几行，不打开端口。")},
    });
    if (!command.parse(arguments))
        return 0;
    const LineOptions line = command.line();
    const BatchSettings settings = settingsFrom(command, line);
    BatchEnvironment machine;
    machine.mapping = environment.mapping;
    BatchRun run(settings, machine);
    const bool check = command.parser().isSet(QStringLiteral("check"));
    run.prepare(check ? BatchRun::Preparation::CheckOnly : BatchRun::Preparation::Full);
    if (check) {
        Output(false).line(
            QCoreApplication::translate("BatchCommand", "计划 %1 行，已完成 %2 行，还要做 %3 行.")
                .arg(QString::number(run.planRows()),
                     QString::number(run.planRows() - run.rowsToDo()),
                     QString::number(run.rowsToDo())));
        return 0;
    }
    if (run.rowsToDo() == 0) {
        Output(false).line(QCoreApplication::translate("BatchCommand", "计划中的 %1 行都已完成.")
                               .arg(run.planRows()));
        return 0;
    }
    BatchDisplay display(run);
    runToEnd(run, display, environment.stopSignals);
    display.summary();
    return exitCodeOf(run, environment.stopSignals);
}
