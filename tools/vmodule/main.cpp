// quilmar-vmodule: plays a radio module on a pseudo-terminal (or on a given device, or on a line
// looped back), so the tool can be tried and tested without hardware. Prints the device it serves
// on its first line, then what the line, the jig and the air see (see Player.h and Radio.h). Takes
// "out", "in", "back", "normal" and "setup" on its standard input, one a line; ends when its
// standard input closes, or on Ctrl+C.
#include "Air.h"
#include "CommandLine.h"
#include "InputLines.h"
#include "Output.h"
#include "Player.h"
#include "SerialLine.h"
#include "common/StandardOutput.h"
#include "common/SystemError.h"
#include "common/UiLanguage.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

void runCommand(Player& player, QByteArrayView line)
{
    if (line == "out")
        player.takeOut();
    else if (line == "in")
        player.pressIn();
    else if (line == "back")
        player.putBack();
    else if (line == "normal")
        player.enterNormal();
    else if (line == "setup") {
        if (!player.enterSetup())
            say(QCoreApplication::translate("quilmar-vmodule",
                                            "环回线路上的模块只用透明模式：它会应答自己的应答"));
    } else if (!line.isEmpty())
        say(QCoreApplication::translate("quilmar-vmodule",
                                        "没有这个命令：%1（out、in、back、normal、setup）")
                .arg(QString::fromLocal8Bit(line.toByteArray())));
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

// The air of that name joined (a null one for no name); none once the reason it could not be has
// been said.
std::optional<std::unique_ptr<Air>> joinedAir(const QString& name)
{
    if (name.isEmpty())
        return std::unique_ptr<Air>();
    QString error;
    std::unique_ptr<Air> air = Air::join(name, error);
    if (!air) {
        say(QCoreApplication::translate("quilmar-vmodule", "quilmar-vmodule：无法加入空中 %1：%2")
                .arg(name, error));
        return std::nullopt;
    }
    return air;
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
        return finishStandardOutput(QStringLiteral("quilmar-vmodule"), *status);
    std::optional<Setup> setup = readOptions(parser);
    if (!setup)
        return 2;
    std::optional<std::unique_ptr<Air>> air = joinedAir(setup->air);
    if (!air)
        return 1;

    int slave = -1;
    QString path = QStringLiteral("loop");
    int fd = Player::kLooped;
    if (!setup->loop) {
        fd = openLine(setup->device, slave, path);
        if (fd < 0) {
            const int error = errno; // before anything else can change it
            say(QCoreApplication::translate("quilmar-vmodule", "quilmar-vmodule：无法打开 %1：%2")
                    .arg(path, systemErrorText(error)));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(path));
    // Whoever started it reads the device from the first line: without it the module is of no use.
    if (const int status = finishStandardOutput(QStringLiteral("quilmar-vmodule"), 0); status != 0)
        return status;

    Player player(fd, setup->behaviour, std::move(setup->traits), std::move(*air));
    const InputLines input(
        STDIN_FILENO, [&player](QByteArrayView line) { runCommand(player, line); },
        [] { QCoreApplication::quit(); });
    const int status = QCoreApplication::exec();
    if (slave >= 0)
        ::close(slave);
    if (fd >= 0)
        ::close(fd);
    return finishStandardOutput(QStringLiteral("quilmar-vmodule"), status);
}
