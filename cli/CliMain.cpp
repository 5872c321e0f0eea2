#include "cli/CliMain.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleSetup.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "common/HelpText.h"
#include "common/PrintableText.h"
#include "common/StandardOutput.h"
#include "common/StopSignals.h"
#include "common/UiLanguage.h"
#include "serial/PortNames.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <array>
#include <cstring>
#include <memory>

namespace {

using CommandFunction = int (*)(const QStringList&, const CommandEnvironment&);

struct CommandEntry {
    QStringView name;
    CommandFunction run;
    const char* summary; // translated where the usage lists it
};

constexpr std::array<CommandEntry, 12> kCommands{{
    {u"ports", portsCommand, QT_TRANSLATE_NOOP("CliMain", "列出本机的串口")},
    {u"query", queryCommand, QT_TRANSLATE_NOOP("CliMain", "查询模块当前的设置")},
    {u"version", versionCommand, QT_TRANSLATE_NOOP("CliMain", "读取模块的固件版本")},
    {u"reset", resetCommand, QT_TRANSLATE_NOOP("CliMain", "恢复模块的出厂设置")},
    {u"set", setCommand,
     QT_TRANSLATE_NOOP("CliMain", "设置模块参数（只改给出的项），确认并读回核对")},
    {u"send", sendCommand, QT_TRANSLATE_NOOP("CliMain", "发送一个命令字，显示回复")},
    {u"explain", explainCommand, QT_TRANSLATE_NOOP("CliMain", "逐字节解释一个命令字")},
    {u"checksum", checksumCommand, QT_TRANSLATE_NOOP("CliMain", "计算命令字的校验码")},
    {u"discover", discoverCommand,
     QT_TRANSLATE_NOOP("CliMain", "在各串口上找模块（各种波特率和USB模式）")},
    {u"batch", batchCommand, QT_TRANSLATE_NOOP("CliMain", "按计划表批量设置模块，写报告")},
    {u"linktest", linkTestCommand,
     QT_TRANSLATE_NOOP("CliMain", "测试两个模块之间的无线链路：丢包和延迟")},
    {u"records", recordsCommand,
     QT_TRANSLATE_NOOP("CliMain",
                       "生产记录：模块的记录、列表、导出，处理状态不明的ID，释放预留的ID")},
}};

QString usage()
{
    const QString program = QStringLiteral("quilmar-cli");
    QStringList lines{QCoreApplication::translate("CliMain", "用法：%1 命令 [选项]").arg(program),
                      QString(), QCoreApplication::translate("CliMain", "命令：")};
    for (const CommandEntry& entry : kCommands)
        lines.append(u"  " + entry.name.toString().leftJustified(10) +
                     QCoreApplication::translate("CliMain", entry.summary));
    lines
        << QString()
        << QCoreApplication::translate("CliMain", "%1 命令 --help 列出该命令的选项。").arg(program)
        << QCoreApplication::translate(
               "CliMain", "退出码：0 成功；1 模块没有响应、回复无效或核对失败；"
                          "2 参数、取值、计划表或报告有误；3 端口错误；"
                          "4 文件无法读取或写入；128+N 被信号 N 中止（Ctrl+C 为 130）。");
    return lines.join(u'\n');
}

int dispatch(const QStringList& arguments, StopSignals& stopSignals)
{
    if (arguments.isEmpty())
        throw WorkflowError(FailureKind::Input, usage());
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
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate("CliMain", "%1：没有选项 %2")
                                    .arg(program, printable(arguments.first())) +
                                helpHint(program));
    throw WorkflowError(FailureKind::Input,
                        QCoreApplication::translate("CliMain", "%1：没有这个命令 %2")
                                .arg(program, printable(arguments.first())) +
                            helpHint(program));
}

// The link test draws its plot with Qt's painter, which wants a GUI application; it never shows a
// window, so the platform is the one that needs no display. Every other command starts without it.
std::unique_ptr<QCoreApplication> applicationFor(int& argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "linktest") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The toolkit's start remarks on the session (no runtime folder over a plain remote
        // login): nothing of it concerns the command, whose errors are one line each.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        auto application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previous);
        return application;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

int runCommand(const QStringList& arguments, StopSignals& stopSignals)
{
    try {
        return dispatch(arguments, stopSignals);
    } catch (const WorkflowError& error) {
        Output::error(error.message());
        return static_cast<int>(exitCodeOf(error.kind()));
    } catch (const Interrupted& interrupted) {
        Output::error(QCoreApplication::translate("CliMain", "已中断."));
        return 128 + interrupted.signal;
    } catch (const StopRequested& stopped) {
        // A wait on a file (a pipe without a writer or reader) that the signal ended.
        Output::error(stopped.message());
        return 128 + stopped.signal();
    } catch (const std::exception& error) {
        // Out of memory or threads: said, with the system's reason, instead of an abort.
        Output::error(QCoreApplication::translate("CliMain", "无法继续：%1")
                          .arg(QString::fromLocal8Bit(error.what())));
        return static_cast<int>(ExitCode::FileFailed);
    }
}

} // namespace

int runCli(int& argc, char** argv)
{
    const ConsoleSetup console;
    const std::unique_ptr<QCoreApplication> app = applicationFor(argc, argv);
    installUiLanguage(*app, uiLanguageOf(QProcessEnvironment::systemEnvironment()));
    QCoreApplication::setApplicationName(QStringLiteral("quilmar-cli"));
    // Ctrl+C twice ends a command at once, even one held up by a store that does not answer.
    StopSignals stopSignals(StopSignals::Again::EndsAtOnce);
    const int status = runCommand(QCoreApplication::arguments().mid(1), stopSignals);
    return finishStandardOutput(QStringLiteral("quilmar-cli"), status);
}
