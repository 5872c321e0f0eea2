// The commands that talk to one module: query, version, reset, send.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JobRunner.h"
#include "cli/Output.h"
#include "cli/SettingsJson.h"
#include "production/Profile.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"
#include "session/ExchangeJob.h"
#include "session/SettingsChange.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

using namespace std::chrono_literals;

// How long a module may take to answer a frame that is not a query or a version read.
constexpr auto kAnswerLimit = 1000ms;

WorkflowError noAnswer(const QString& port)
{
    return WorkflowError(
        FailureKind::Module,
        QCoreApplication::translate(
            "ModuleCommands", "模块没有响应（端口%1）：请检查接线、模块的设置引脚和串口波特率")
            .arg(port));
}

// Runs one exchange with the module on the command's port; the line's failure ends the command.
Exchange exchangeWith(const QString& port, const PortOptions& options,
                      const CommandEnvironment& environment,
                      const std::function<ExchangeJob(ModulePort&)>& job)
{
    const auto driver = openDriver(port, options.portSettings, environment);
    ExchangeJob exchange = job(*driver);
    runToEnd(*driver, exchange, environment);
    if (const auto& fault = exchange.exchange().fault)
        throw WorkflowError(FailureKind::Port, fault->message());
    if (!exchange.exchange().answered())
        throw noAnswer(port);
    return exchange.exchange();
}

// Sends a frame and prints the module's answer.
int answerOf(CommandLine& command, const CommandEnvironment& environment, Request request,
             const QString& frameText)
{
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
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
         QCoreApplication::translate("ModuleCommands", "把读回的设置存为设置文件（profile）。"),
         QStringLiteral("FILE")});
    if (!command.parse(arguments))
        return 0;
    const PortOptions options = command.portOptions();
    const QString port = command.port(options);
    const Exchange exchange = exchangeWith(port, options, environment, [](ModulePort& driver) {
        return ExchangeJob(driver, Request::Query);
    });
    if (!exchange.settings)
        throw WorkflowError(
            FailureKind::Module,
            QCoreApplication::translate("ModuleCommands", "模块的回复不是设置参数：%1")
                .arg(settingsReplyProblem(exchange.reply).value_or(exchange.reply)));

    const ModuleSettings settings(options.type, *exchange.settings);
    if (command.parser().isSet(QStringLiteral("save"))) {
        if (!settings.powerIndex() || !settings.speedIndex())
            throw WorkflowError(
                FailureKind::Module,
                QCoreApplication::translate("ModuleCommands",
                                            "读回的功率或波特率不是有效的序号，不能存为设置文件"));
        saveProfile(command.parser().value(QStringLiteral("save")),
                    Profile{options.type, settings.values()});
    }

    Output output(options.json);
    const SettingsReadBack read = settings.readBack();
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
    if (!exchange.version ||
        HexTextToBytes(withoutBlanks(exchange.reply)).size() != kVersionReplyBytes)
        throw WorkflowError(FailureKind::Module, QCoreApplication::translate(
                                                     "ModuleCommands", "模块的回复不是版本信息：%1")
                                                     .arg(exchange.reply));

    Output output(options.json);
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
        QCoreApplication::translate("ModuleCommands", "恢复模块的出厂设置，并显示模块的回复。"),
        CommandLine::kModuleOptions);
    if (!command.parse(arguments))
        return 0;
    return answerOf(command, environment, Request::FactoryReset, kFactoryResetFrame.toString());
}

int sendCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("send"),
        QCoreApplication::translate("ModuleCommands",
                                    "按“发送”按钮的方式把命令字发给模块，并显示模块的回复。"),
        CommandLine::kModuleOptions);
    command.takeFrame(QCoreApplication::translate("ModuleCommands",
                                                  "命令字：两位一组的十六进制数字，组间可有空格，"
                                                  "如 AA 5C 00 … 18"));
    if (!command.parse(arguments))
        return 0;
    const QByteArray frame = command.frame();
    return answerOf(command, environment, Request::Send, BytesToHexText(frame).trimmed());
}
