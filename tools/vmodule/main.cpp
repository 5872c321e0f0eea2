// quilmar-vmodule: plays a radio module on a pseudo-terminal (or on a given device), so the tool
// can be tried and tested without hardware. Prints the device it serves on its first line, then
// what the line and the jig see (see Player.h). Takes "out" and "in" on its standard input, one a
// line; ends when its standard input closes, or on Ctrl+C.
#include "InputLines.h"
#include "Player.h"
#include "SerialLine.h"
#include "VirtualModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

void runCommand(Player& player, QByteArrayView line)
{
    if (line == "out")
        player.takeOut();
    else if (line == "in")
        player.pressIn();
    else if (!line.isEmpty())
        std::fprintf(stderr, "unknown command: %s (out, in)\n", line.toByteArray().constData());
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
    parser.setApplicationDescription(QStringLiteral("Plays a radio module on a serial line."));
    parser.addHelpOption();
    parser.addOptions({
        {option("device"), QStringLiteral("Serve this device instead of a new pseudo-terminal."),
         QStringLiteral("path")},
        {option("silent"), QStringLiteral("Never answer.")},
        {option("delay"), QStringLiteral("Answer after this many milliseconds."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {option("garbage"), QStringLiteral("Answer with bytes that mean nothing.")},
        {option("split"), QStringLiteral("Send each answer in two halves, this many ms apart."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {option("stream"), QStringLiteral("Send bytes without pause at this many bytes a second."),
         QStringLiteral("bytes"), QStringLiteral("0")},
        {option("version-bytes"), QStringLiteral("The three version bytes, in hex."),
         QStringLiteral("hex"), QStringLiteral("010005")},
        {option("baud"),
         QStringLiteral("Hear only a line set to this speed (600 to 38400), as a module fixed at "
                        "it; a set to another speed moves it there."),
         QStringLiteral("bits/s")},
        {option("swap-after-set"),
         QStringLiteral("After each set confirmed and then queried, leave the jig for this many "
                        "ms and come back as a new module."),
         QStringLiteral("ms")},
        {option("ignore-set"),
         QStringLiteral("Confirm a set but keep the old settings, as a faulty module.")},
        {option("stamp"),
         QStringLiteral("Begin each RX line with the microseconds since the epoch it came at.")},
    });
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
            std::fprintf(stderr, "no milliseconds: %s\n",
                         qPrintable(parser.value(option("swap-after-set"))));
            return std::nullopt;
        }
    }
    ModuleTraits& traits = setup.traits;
    traits.versionBytes = QByteArray::fromHex(parser.value(option("version-bytes")).toLatin1());
    traits.ignoresSets = parser.isSet(option("ignore-set"));
    if (parser.isSet(option("baud"))) {
        traits.speed = parser.value(option("baud")).toInt();
        if (speedConstant(*traits.speed) == 0) {
            std::fprintf(stderr, "no module speed: %s\n", qPrintable(parser.value(option("baud"))));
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
    QCoreApplication::setApplicationName(QStringLiteral("quilmar-vmodule"));
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);
    std::optional<Setup> setup = readOptions(parser);
    if (!setup)
        return 2;

    int slave = -1;
    QString path;
    const int fd = openLine(setup->device, slave, path);
    if (fd < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), std::strerror(errno));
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
