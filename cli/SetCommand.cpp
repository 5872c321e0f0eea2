// set: the values checked as the window checks them, the frame composed as the compose button
// does, sent, confirmed and verified.
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/Profile.h"
#include "cli/SetSequence.h"
#include "operations/FieldChecks.h"

#include <QJsonObject>

namespace {

// The values from --profile, then from the options, which take precedence.
Profile valuesFrom(const QCommandLineParser& parser, const LineOptions& line, int moduleSpeed)
{
    Profile profile{line.type, ParameterFields{}};
    QStringList given;
    if (parser.isSet(QStringLiteral("profile"))) {
        profile = loadProfile(parser.value(QStringLiteral("profile")));
        if (parser.isSet(QStringLiteral("type")) && !(profile.type == line.type))
            throw CliError(ExitCode::BadInput, u"--type " + line.type.identifier() +
                                                   u"与设置文件中的模块类型" +
                                                   profile.type.identifier() + u"不同");
        given = {QStringLiteral("id"),   QStringLiteral("net"),     QStringLiteral("power"),
                 QStringLiteral("baud"), QStringLiteral("channel"), QStringLiteral("user")};
    }
    ParameterFields& values = profile.values;
    values.keepAfterPowerOff = true;
    const auto text = [&](const char* name, QString& field) {
        const QString option = QString::fromLatin1(name);
        if (parser.isSet(option)) {
            field = parser.value(option).toUpper();
            given.append(option);
        }
    };
    text("id", values.nodeId);
    text("net", values.netId);
    text("channel", values.channel);
    text("user", values.userData);
    if (parser.isSet(QStringLiteral("power"))) {
        bool number = false;
        values.powerIndex = parser.value(QStringLiteral("power")).toInt(&number);
        if (!number)
            throw CliError(ExitCode::BadInput, u"--power " + parser.value(QStringLiteral("power")) +
                                                   u"：应为功率序号（十进制）");
        given.append(QStringLiteral("power"));
    }
    if (moduleSpeed >= 0) {
        values.baudIndex = moduleSpeed;
        given.append(QStringLiteral("baud"));
    }
    for (const char* name : {"id", "net", "power", "baud", "channel", "user"})
        if (!given.contains(QString::fromLatin1(name)))
            throw CliError(ExitCode::BadInput, u"quilmar-cli set：缺少 --" +
                                                   QString::fromLatin1(name) +
                                                   u"（或用 --profile 给出全部设置）");
    return profile;
}

void requireValid(const Profile& profile)
{
    QStringList messages;
    for (const ParameterError& error : parameterErrors(profile.values, profile.type))
        messages.append(u"--" + error.field + u"：" + error.message);
    if (!messages.isEmpty())
        throw CliError(ExitCode::BadInput, messages.join(u'\n'));
}

} // namespace

int setCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("set"),
                        QStringLiteral("设置模块参数：检查各项，生成命令字，发送，等待确认(5B)，"
                                       "再查询核对读回的设置。--baud 0~6 为模块波特率序号，"
                                       "600~38400 为串口波特率。"),
                        CommandLine::kModuleOptions);
    command.parser().addOptions({
        {QStringLiteral("id"), QStringLiteral("模块ID，四位十六进制。"), QStringLiteral("HHHH")},
        {QStringLiteral("net"), QStringLiteral("组网ID，四位十六进制。"), QStringLiteral("HHHH")},
        {QStringLiteral("power"), QStringLiteral("RF功率序号（按模块类型的功率列表）。"),
         QStringLiteral("N")},
        {QStringLiteral("channel"), QStringLiteral("RF信道，两位十六进制。"), QStringLiteral("HH")},
        {QStringLiteral("user"), QStringLiteral("自定义数据，四位十六进制。"),
         QStringLiteral("HHHH")},
        {QStringLiteral("profile"), QStringLiteral("从设置文件读取全部设置。"),
         QStringLiteral("FILE")},
    });
    if (!command.parse(arguments))
        return 0;
    int moduleSpeed = -1;
    const LineOptions line = command.line(&moduleSpeed);
    const Profile profile = valuesFrom(command.parser(), line, moduleSpeed);
    requireValid(profile);

    ModuleLink link(command.port(line), line, environment.mapping);
    const SetOutcome outcome = setModule(link, profile.values, line.lineSpeed);

    Output output(line.json);
    output.line(u"发出命令:" + outcome.sent);
    if (!outcome.confirmation.isEmpty())
        output.line(u"确认:" + outcome.confirmation);
    if (!outcome.readBack.isEmpty())
        output.line(u"读回:" + outcome.readBack);
    if (outcome.verified)
        output.line(QStringLiteral("设置完成，读回核对一致."));
    output.setDocument(QJsonObject{{QStringLiteral("port"), link.port()},
                                   {QStringLiteral("sent"), outcome.sent},
                                   {QStringLiteral("confirmation"), outcome.confirmation},
                                   {QStringLiteral("verified"), outcome.verified},
                                   {QStringLiteral("read_back"), outcome.readBack},
                                   {QStringLiteral("detail"), outcome.detail}});
    output.printDocument();
    if (!outcome.verified)
        Output::error(u"设置失败：" + outcome.detail);
    return outcome.verified ? 0 : static_cast<int>(ExitCode::ModuleFailed);
}
