// The commands that talk to one module: query, version, reset, send.
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ModuleLink.h"
#include "cli/Output.h"
#include "cli/Profile.h"
#include "cli/ReadBack.h"
#include "protocol/HexCodec.h"

#include <QJsonObject>

namespace {

using namespace std::chrono_literals;

// How long a module may take to answer a frame that is not a query or a version read.
constexpr auto kAnswerLimit = 1000ms;

CliError noAnswer(const QString& port)
{
    return CliError(ExitCode::ModuleFailed,
                    u"模块没有响应（端口" + port + u"）：请检查接线、模块的设置引脚和串口波特率");
}

// Sends a frame and prints the module's answer.
int answerOf(CommandLine& command, const CommandEnvironment& environment, Request request,
             const QString& frameText)
{
    const LineOptions line = command.line();
    ModuleLink link(command.port(line), line, environment.mapping);
    const Exchange exchange = link.sendAndWait(request, frameText, 0, kAnswerLimit);
    if (!exchange.answered())
        throw noAnswer(link.port());
    Output output(line.json);
    output.line(exchange.reply.trimmed());
    output.setDocument(QJsonObject{{QStringLiteral("port"), link.port()},
                                   {QStringLiteral("sent"), frameText},
                                   {QStringLiteral("reply"), exchange.reply.trimmed()}});
    output.printDocument();
    return 0;
}

} // namespace

int queryCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("query"),
                        QStringLiteral("查询模块当前的设置，按主窗口的读回格式显示。"),
                        CommandLine::kModuleOptions);
    command.parser().addOption({QStringLiteral("save"),
                                QStringLiteral("把读回的设置存为设置文件（profile）。"),
                                QStringLiteral("FILE")});
    if (!command.parse(arguments))
        return 0;
    const LineOptions line = command.line();
    ModuleLink link(command.port(line), line, environment.mapping);
    const Exchange exchange = link.ask(Request::Query);
    if (!exchange.answered())
        throw noAnswer(link.port());
    requireSettingsFrame(exchange.reply);

    if (command.parser().isSet(QStringLiteral("save"))) {
        const std::optional<ParameterFields> values = parameterFieldsOf(exchange.reply);
        if (!values)
            throw CliError(ExitCode::ModuleFailed,
                           QStringLiteral("读回的功率或波特率不是有效的序号，不能存为设置文件"));
        saveProfile(command.parser().value(QStringLiteral("save")), Profile{line.type, *values});
    }

    Output output(line.json);
    const SettingsReadBack& read = *exchange.settings;
    for (const QString& text : {read.moduleId, read.netId, read.power, read.baud, read.channel})
        output.line(text);
    output.setDocument(settingsJson(link.port(), exchange.reply, line.type));
    output.printDocument();
    return 0;
}

int versionCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("version"), QStringLiteral("读取模块的固件版本。"),
                        CommandLine::kModuleOptions);
    if (!command.parse(arguments))
        return 0;
    const LineOptions line = command.line();
    ModuleLink link(command.port(line), line, environment.mapping);
    const Exchange exchange = link.ask(Request::Version);
    if (!exchange.answered())
        throw noAnswer(link.port());
    if (!exchange.version || exchange.replyBytes().size() != kVersionReplyBytes)
        throw CliError(ExitCode::ModuleFailed,
                       u"模块的回复不是版本信息：" + exchange.reply.trimmed());

    Output output(line.json);
    output.line(*exchange.version);
    output.setDocument(QJsonObject{{QStringLiteral("port"), link.port()},
                                   {QStringLiteral("version"), *exchange.version},
                                   {QStringLiteral("reply"), exchange.reply.trimmed()}});
    output.printDocument();
    return 0;
}

int resetCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("reset"),
                        QStringLiteral("恢复模块的出厂设置，并显示模块的回复。"),
                        CommandLine::kModuleOptions);
    if (!command.parse(arguments))
        return 0;
    return answerOf(command, environment, Request::FactoryReset,
                    ModuleSession::frameOf(Request::FactoryReset).toString());
}

int sendCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("send"),
                        QStringLiteral("按“发送”按钮的方式把命令字发给模块，并显示模块的回复。"),
                        CommandLine::kModuleOptions);
    command.parser().addPositionalArgument(QStringLiteral("HEX"),
                                           QStringLiteral("命令字，如 AA 5C 00 … 18"));
    if (!command.parse(arguments))
        return 0;
    return answerOf(command, environment, Request::Send, command.frame());
}
