// The commands that talk to one module: query, version, reset, send.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JobRunner.h"
#include "cli/Output.h"
#include "cli/OutputChecks.h"
#include "cli/SettingsJson.h"
#include "files/FileWriter.h"
#include "production/Profile.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"
#include "session/ExchangeJob.h"
#include "session/SettingsChange.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <optional>

namespace {

using namespace std::chrono_literals;

// How long a module may take to answer a frame that is not a query or a version read.
constexpr auto kAnswerLimit = 1000ms;

// Failures that lie with the module's answer share this kind; only a failed port is reported as a
// different one.
WorkflowError moduleFailure(const QString& text)
{
    return WorkflowError(FailureKind::Module, text);
}

// Why the exchange brought no answer, in the operator's words.
WorkflowError failureOf(const Exchange& exchange, const QString& port)
{
    // What this text holds depends on the failure: the bytes that did arrive for an unfinished
    // reply, the reason for an echo, the unexpected reply for wrong settings.
    const QString argument = exchange.failureArgument.words(Wording::Shown);
    // There is no default label, so a compiler that checks enum switches can point out a new
    // failure that has no message here.
    switch (exchange.failure) {
    case ExchangeFailure::PortFailed:
        // The fault is read without a test: whoever reports PortFailed must have set it.
        return WorkflowError(FailureKind::Port, exchange.fault->message());
    case ExchangeFailure::Unfinished:
        return moduleFailure(
            QCoreApplication::translate("ModuleCommands",
                                        "模块的回复在时限内没有收完（端口%1），只收到：%2")
                .arg(port, argument));
    case ExchangeFailure::Echo:
        //: A port, and why its answer is taken for an echo.
        return moduleFailure(
            QCoreApplication::translate("ModuleCommands", "端口%1：%2").arg(port, argument));
    case ExchangeFailure::Overlong:
        return moduleFailure(
            QCoreApplication::translate("ModuleCommands",
                                        "模块的回复（%1）之后紧接着又来了字节，分不出哪些是这次的"
                                        "回复（也许之前的回复还没有发完）")
                .arg(exchange.reply));
    case ExchangeFailure::NotSettings:
        return moduleFailure(
            QCoreApplication::translate("ModuleCommands", "模块的回复不是设置参数：%1")
                .arg(argument));
    case ExchangeFailure::NotVersion:
        return moduleFailure(
            QCoreApplication::translate("ModuleCommands", "模块的回复不是版本信息：%1")
                .arg(exchange.reply));
    case ExchangeFailure::NotConfirmation:
        return moduleFailure(
            QCoreApplication::translate("ModuleCommands", "模块的回复不是设置确认(5B)：%1")
                .arg(argument));
    // None arrives here only when the exchange went unanswered without a recorded reason; it is
    // told to the operator as silence, with the same advice on wiring and speed.
    case ExchangeFailure::Silent:
    case ExchangeFailure::None:
        break;
    }
    return moduleFailure(
        QCoreApplication::translate(
            "ModuleCommands", "模块没有响应（端口%1）：请检查接线、模块的设置引脚和串口波特率")
            .arg(port));
}

// Runs one exchange with the module on the command's port; anything but the answer the request
// calls for ends the command.
Exchange exchangeWith(const QString& port, const PortOptions& options,
                      const CommandEnvironment& environment,
                      const std::function<ExchangeJob(ModulePort&)>& job)
{
    // The caller passes a function instead of a finished job because a job needs the opened port,
    // which exists only from here on. The driver is declared before the job and so outlives it.
    const auto driver = openDriver(port, options.portSettings, environment);
    ExchangeJob exchange = job(*driver);
    runToEnd(*driver, exchange, environment);
    // Turning an unanswered exchange into an exception is what lets the callers use the settings
    // or the version without testing for them.
    if (!exchange.exchange().answered())
        throw failureOf(exchange.exchange(), port);
    // Returned by value, since the job holding the exchange ends with this call.
    return exchange.exchange();
}

// Sends a frame and prints the module's answer.
int answerOf(CommandLine& command, const CommandEnvironment& environment, Request request,
             const QString& frameText)
{
    // Shared by reset and send, which differ only in the request and the frame. Success is the
    // only way to the end: a missing or wrong answer has already left as an exception.
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
    // The function captures by reference, which is sound because exchangeWith calls it before
    // returning and does not keep it.
    const Exchange exchange = exchangeWith(port, options, environment, [&](ModulePort& driver) {
        return ExchangeJob(driver, request, frameText, kAnswerLimit);
    });
    Output output(options.json);
    output.line(exchange.reply);
    output.setDocument(QJsonObject{{QStringLiteral("port"), port},
                                   {QStringLiteral("sent"), frameText},
                                   {QStringLiteral("reply"), exchange.reply}});
    output.printDocument();
    return 0;
}

} // namespace

// Stands outside the unnamed namespace so that other commands can query a module too. The job gets
// neither a frame nor a time limit here, unlike the one in answerOf.
Exchange queryModule(const QString& port, const PortOptions& options,
                     const CommandEnvironment& environment)
{
    return exchangeWith(port, options, environment,
                        [](ModulePort& driver) { return ExchangeJob(driver, Request::Query); });
}

int queryCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("query"),
        QCoreApplication::translate("ModuleCommands",
                                    "查询模块当前的设置，按主窗口的读回格式显示（功率按 --type "
                                    "的功率表命名）。"),
        CommandLine::kModuleOptions);
    command.parser().addOption(
        {QStringLiteral("save"),
         QCoreApplication::translate("ModuleCommands",
                                     "把读回的设置存为设置文件（profile）；- 为标准输出。"),
         QStringLiteral("FILE")});
    // The --save option has to be added before this call, or parse would not know it.
    if (!command.parse(arguments))
        return 0;
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
    // Opened before the query goes out: a file that cannot be written is refused first.
    std::optional<FileWriter> saved;
    if (command.parser().isSet(QStringLiteral("save"))) {
        const QString path = command.parser().value(QStringLiteral("save"));
        // Both checks come before the writer is made: the profile may not share standard output
        // with the JSON document, and a path that leads to the module's own port must not be
        // opened as a file.
        requireOneStandardOutput(command.name(), QStringLiteral("--save"), path, options.json);
        requireApartFromPort(QStringLiteral("--save"), path, FileWriter::Dash::StandardOutput,
                             QStringLiteral("--port"), port, *environment.mapping);
        saved.emplace(path, FileWriter::Dash::StandardOutput);
        if (saved->error() != 0)
            throwCannotWrite(*saved);
    }
    const Exchange exchange = queryModule(port, options, environment);
    // The same bytes can name a different power for another module type, so the type given on the
    // command line is part of the reading. The settings are present because exchangeWith throws
    // for an unanswered query.
    const ModuleSettings settings(options.type, *exchange.settings);
    if (saved) {
        // A profile stores power and speed by index, so a value without a valid one is refused
        // before anything is written. Without --save such a reading still goes on to be printed.
        if (!settings.powerIndex() || !settings.speedIndex())
            throw WorkflowError(
                FailureKind::Module,
                QCoreApplication::translate("ModuleCommands",
                                            "读回的功率或波特率不是有效的序号，不能存为设置文件"));
        saveProfile(*saved, Profile{options.type, settings.values()});
        // Standard output is the profile's alone; it holds what the lines would say.
        if (saved->toStandardOutput())
            return 0;
    }

    Output output(options.json);
    const SettingsReadBack read = settings.readBack();
    // The list fixes the order in which the lines appear: module ID, network ID, power, speed,
    // channel.
    for (const QString& text : {read.moduleId, read.netId, read.power, read.baud, read.channel})
        output.line(text);
    output.setDocument(settingsJson(port, exchange.reply, settings));
    output.printDocument();
    return 0;
}

int versionCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("version"),
                        QCoreApplication::translate("ModuleCommands", "读取模块的固件版本。"),
                        CommandLine::kModuleOptions);
    if (!command.parse(arguments))
        return 0;
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
    const Exchange exchange = exchangeWith(port, options, environment, [](ModulePort& driver) {
        return ExchangeJob(driver, Request::Version);
    });
    Output output(options.json);
    // The version is taken without a test and relies on an answered version request having filled
    // it in.
    output.line(*exchange.version);
    output.setDocument(QJsonObject{{QStringLiteral("port"), port},
                                   {QStringLiteral("version"), *exchange.version},
                                   {QStringLiteral("reply"), exchange.reply}});
    output.printDocument();
    return 0;
}

int resetCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("reset"),
        QCoreApplication::translate("ModuleCommands",
                                    "恢复模块的出厂设置，并显示模块的确认(5B)；没有完整的确认帧"
                                    "即失败。"),
        CommandLine::kModuleOptions);
    if (!command.parse(arguments))
        return 0;
    // The request kind goes along with the frame because it tells the job what counts as an
    // answer: a reset needs the module's confirmation, while the same bytes given to the send
    // command go out as Request::Send.
    return answerOf(command, environment, Request::FactoryReset, kFactoryResetFrame.toString());
}

int sendCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("send"),
        QCoreApplication::translate("ModuleCommands",
                                    "按“发送”按钮的方式把命令字发给模块，并显示模块的回复。"),
        CommandLine::kModuleOptions);
    // Declares the frame argument, so it must come before parse; frame() is read only afterwards.
    command.takeFrame(QCoreApplication::translate("ModuleCommands",
                                                  "命令字：两位一组的十六进制数字，组间可有空格，"
                                                  "如 AA 5C 00 … 18"));
    if (!command.parse(arguments))
        return 0;
    // The typed text is turned into bytes and back, so one frame has one spelling however it was
    // spaced: "AA5C" and "AA 5C" are sent and shown alike.
    const QByteArray frame = command.frame();
    return answerOf(command, environment, Request::Send, BytesToHexText(frame).trimmed());
}
