// quilmar-vmodule: plays a radio module on a pseudo-terminal (or on a given device), so the tool
// can be tried and tested without hardware. Prints the device it serves on its first line, then
// what the line and the jig see (see Player.h). Takes "out" and "in" on its standard input, one a
// line; ends when its standard input closes, or on Ctrl+C.
#include "InputLines.h"
#include "Player.h"
#include "SerialLine.h"
#include "VirtualModule.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"
#include "common/SystemError.h"
#include "common/UiLanguage.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// A line on standard error.
void say(const QString& text)
{
    printText(stderr, text + u'\n');
}

void runCommand(Player& player, QByteArrayView line)
{
    if (line == "out")
        player.takeOut();
    else if (line == "in")
        player.pressIn();
    else if (!line.isEmpty())
        say(QCoreApplication::translate("quilmar-vmodule", "没有这个命令：%1（out、in）")
                .arg(QString::fromLocal8Bit(line.toByteArray())));
}

// A count of milliseconds given on the command line; none when it is not one.
std::optional<int> milliseconds(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QString option(const char* name)
{
    return QString::fromLatin1(name);
}

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "quilmar-vmodule",
        "在串口上扮演一个无线模块（默认在新的伪终端上），无需硬件即可试用和测试 quilmar。第一行"
        "输出所服务的设备路径。标准输入每行一个命令：out（模块取下）、in（放入新模块）；"
        "标准输入关闭或 Ctrl+C 时结束。"));
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    parser.addOptions({
        {option("device"),
         QCoreApplication::translate("quilmar-vmodule", "服务这个设备，而不是新的伪终端。"),
         QStringLiteral("path")},
        {option("silent"), QCoreApplication::translate("quilmar-vmodule", "从不应答。")},
        {option("delay"), QCoreApplication::translate("quilmar-vmodule", "等这么多毫秒再应答。"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {option("garbage"), QCoreApplication::translate("quilmar-vmodule", "以无意义的字节应答。")},
        {option("split"),
         QCoreApplication::translate("quilmar-vmodule", "每个应答分两半发送，中间相隔这么多毫秒。"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {option("stream"),
         QCoreApplication::translate("quilmar-vmodule", "以每秒这么多字节不停地发送。"),
         QStringLiteral("bytes"), QStringLiteral("0")},
        {option("version-bytes"),
         QCoreApplication::translate("quilmar-vmodule", "三个版本字节，十六进制。"),
         QStringLiteral("hex"), QStringLiteral("010005")},
        {option("baud"),
         QCoreApplication::translate("quilmar-vmodule",
                                     "只听这个速度（600 至 38400）的线路，如同固定在此速度的模块；"
                                     "设置为另一个速度时随之改变。"),
         QStringLiteral("bits/s")},
        {option("swap-after-set"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "每次设置得到确认并被查询之后，离开工位这么多毫秒，再作为新模块回来。"),
         QStringLiteral("ms")},
        {option("ignore-set"),
         QCoreApplication::translate("quilmar-vmodule", "确认设置但保留原来的设置，如同坏模块。")},
        {option("stamp"),
         QCoreApplication::translate("quilmar-vmodule", "每个 RX 行以收到时距纪元的微秒数开头。")},
    });
}

// --help and --version answered, and a wrong command line refused on one line; the exit code when
// the program ends here.
std::optional<int> answeredOrRefused(QCommandLineParser& parser)
{
    const QString program = QStringLiteral("quilmar-vmodule");
    if (!parser.parse(QCoreApplication::arguments())) {
        say(parseErrorText(parser, program) + helpHint(program));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printText(stdout, helpText(parser, program));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printText(stdout, program + u' ' + GetFileVersionText() + u'\n');
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        say(extraArgumentsText(parser.positionalArguments(), program));
        return 2;
    }
    return std::nullopt;
}

struct Setup {
    QString device; // empty: a new pseudo-terminal
    Behaviour behaviour;
    ModuleTraits traits;
};

std::optional<Setup> readOptions(const QCommandLineParser& parser)
{
    Setup setup;
    setup.device = parser.value(option("device"));
    Behaviour& behaviour = setup.behaviour;
    behaviour.silent = parser.isSet(option("silent"));
    behaviour.delayMs = parser.value(option("delay")).toInt();
    behaviour.garbage = parser.isSet(option("garbage"));
    behaviour.splitPauseMs = parser.value(option("split")).toInt();
    behaviour.streamBytesPerSecond = parser.value(option("stream")).toInt();
    behaviour.stampReceived = parser.isSet(option("stamp"));
    if (parser.isSet(option("swap-after-set"))) {
        behaviour.swapAfterSetMs = milliseconds(parser.value(option("swap-after-set")));
        if (!behaviour.swapAfterSetMs) {
            say(QCoreApplication::translate("quilmar-vmodule",
                                            "quilmar-vmodule：--swap-after-set %1：应为毫秒数")
                    .arg(parser.value(option("swap-after-set"))));
            return std::nullopt;
        }
    }
    ModuleTraits& traits = setup.traits;
    traits.versionBytes = QByteArray::fromHex(parser.value(option("version-bytes")).toLatin1());
    traits.ignoresSets = parser.isSet(option("ignore-set"));
    if (parser.isSet(option("baud"))) {
        traits.speed = parser.value(option("baud")).toInt();
        if (speedConstant(*traits.speed) == 0) {
            say(QCoreApplication::translate("quilmar-vmodule",
                                            "quilmar-vmodule：--baud %1：应为模块速度 600 至 38400")
                    .arg(parser.value(option("baud"))));
            return std::nullopt;
        }
    }
    return setup;
}

// The line to play on, raw: the device given, or the master of a new pseudo-terminal whose slave
// `slave` keeps open. Sets `path` to what the tool opens; -1 when there is none.
int openLine(const QString& device, int& slave, QString& path)
{
    int fd = -1;
    if (!device.isEmpty()) {
        path = device;
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0)
            makeRaw(fd);
    } else if (!openPseudoTerminal(fd, slave, path)) {
        fd = -1;
    }
    // A line nobody reads fills up; the module then drops what it sends, as a UART would.
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    installUiLanguage(app, uiLanguageOf(QProcessEnvironment::systemEnvironment()));
    QCoreApplication::setApplicationName(QStringLiteral("quilmar-vmodule"));
    QCommandLineParser parser;
    describeOptions(parser);
    if (const std::optional<int> status = answeredOrRefused(parser))
        return *status;
    std::optional<Setup> setup = readOptions(parser);
    if (!setup)
        return 2;

    int slave = -1;
    QString path;
    const int fd = openLine(setup->device, slave, path);
    if (fd < 0) {
        const int error = errno; // before anything else can change it
        say(QCoreApplication::translate("quilmar-vmodule", "quilmar-vmodule：无法打开 %1：%2")
                .arg(path, systemErrorText(error)));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);

    Player player(fd, setup->behaviour, std::move(setup->traits));
    const InputLines input(
        STDIN_FILENO, [&player](QByteArrayView line) { runCommand(player, line); },
        [] { QCoreApplication::quit(); });
    const int status = QCoreApplication::exec();
    if (slave >= 0)
        ::close(slave);
    ::close(fd);
    return status;
}
