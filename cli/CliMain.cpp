#include "cli/CliMain.h"

#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "common/HelpText.h"
#include "common/PrintableText.h"
#include "common/StopSignals.h"
#include "common/UiLanguage.h"
#include "link/PortNames.h"

#include <QCoreApplication>

#include <array>

namespace {

using CommandFunction = int (*)(const QStringList&, const CommandEnvironment&);

struct CommandEntry {
    QStringView name;
    CommandFunction run;
    QStringView summary;
};

constexpr std::array<CommandEntry, 10> kCommands{{
    {u"ports", portsCommand, u"列出本机的串口"},
    {u"query", queryCommand, u"查询模块当前的设置"},
    {u"version", versionCommand, u"读取模块的固件版本"},
    {u"reset", resetCommand, u"恢复模块的出厂设置"},
    {u"set", setCommand, u"设置模块参数（只改给出的项），确认并读回核对"},
    {u"send", sendCommand, u"发送一个命令字，显示回复"},
    {u"explain", explainCommand, u"逐字节解释一个命令字"},
    {u"checksum", checksumCommand, u"计算命令字的校验码"},
    {u"discover", discoverCommand, u"在各串口上找模块（各种波特率和USB模式）"},
    {u"batch", batchCommand, u"按计划表批量设置模块，写报告"},
}};

QString usage()
{
    QStringList lines{QStringLiteral("用法：quilmar-cli 命令 [选项]"), QString(),
                      QStringLiteral("命令：")};
    for (const CommandEntry& entry : kCommands)
        lines.append(u"  " + entry.name.toString().leftJustified(10) + entry.summary);
    lines << QString() << QStringLiteral("quilmar-cli 命令 --help 列出该命令的选项。")
          << QStringLiteral("退出码：0 成功；1 模块没有响应、回复无效或核对失败；"
                            "2 参数、取值、计划表或报告有误；3 端口错误；"
                            "4 文件无法读取或写入；128+N 被信号 N 中止（Ctrl+C 为 130）。");
    return lines.join(u'\n');
}

int dispatch(const QStringList& arguments, StopSignals& stopSignals)
{
    if (arguments.isEmpty())
        throw CliError(usage());
    if (arguments.first() == u"--help" || arguments.first() == u"-h") {
        Output(false).line(usage());
        return 0;
    }
    if (arguments.first() == u"--version" || arguments.first() == u"-v") {
        Output(false).line(cliVersionText());
        return 0;
    }
    const CommandEnvironment environment{std::make_shared<SystemPortMapping>(), stopSignals};
    for (const CommandEntry& entry : kCommands)
        if (entry.name == arguments.first())
            return entry.run(arguments.mid(1), environment);
    const QString program = QStringLiteral("quilmar-cli");
    if (arguments.first().startsWith(u'-'))
        throw CliError(program + u"：没有选项 " + printable(arguments.first()) + helpHint(program));
    throw CliError(program + u"：没有这个命令 " + printable(arguments.first()) + helpHint(program));
}

} // namespace

int runCli(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    installUiLanguage(app, uiLanguageOf(QProcessEnvironment::systemEnvironment()));
    QCoreApplication::setApplicationName(QStringLiteral("quilmar-cli"));
    StopSignals stopSignals;
    try {
        return dispatch(QCoreApplication::arguments().mid(1), stopSignals);
    } catch (const CliError& error) {
        Output::error(error.message());
        return static_cast<int>(ExitCode::BadInput);
    } catch (const WorkflowError& error) {
        Output::error(error.message());
        return static_cast<int>(exitCodeOf(error.kind()));
    } catch (const Interrupted& interrupted) {
        Output::error(QStringLiteral("已中断."));
        return 128 + interrupted.signal;
    }
}
