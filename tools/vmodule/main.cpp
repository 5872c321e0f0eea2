// quilmar-vmodule: plays a radio module on a pseudo-terminal (or on a given device), so the tool
// can be tried and tested without hardware. Prints the device it serves on its first line, then
// "RX <hex>" for every chunk of bytes it receives. Ends when its standard input closes, or on
// Ctrl+C.
#include "VirtualModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Behaviour {
    bool silent = false;
    int delayMs = 0;
    bool garbage = false;
    int splitPauseMs = 0;
    int streamBytesPerSecond = 0;
    speed_t fixedSpeed = 0; // 0: any line speed
};

const QByteArray kGarbage = QByteArray::fromHex("13FF00A5375A");
constexpr int kSilenceDropsPartialMs = 200;

// The termios constant of a speed in bits per second, 0 for a speed a module cannot have.
speed_t speedConstant(int bitsPerSecond)
{
    switch (bitsPerSecond) {
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    default:
        return 0;
    }
}

// Whether the line runs at the module's speed. On Linux the master of a pseudo-terminal reports the
// settings its slave was given; on a real device they are the device's own.
bool lineAtSpeed(int fd, speed_t speed)
{
    termios settings{};
    return tcgetattr(fd, &settings) == 0 && cfgetispeed(&settings) == speed;
}

void makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

// A new pseudo-terminal: the master to play the module on, and its slave's path for the tool.
// The slave stays open here too, so the line keeps its settings between the tool's openings.
bool openPseudoTerminal(int& master, int& slave, QString& path)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return false;
    path = QString::fromLocal8Bit(ptsname(master));
    slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0)
        return false;
    makeRaw(slave);
    return true;
}

class Player : public QObject {
public:
    Player(int fd, Behaviour behaviour, QByteArray version)
        : m_fd(fd)
        , m_behaviour(behaviour)
        , m_module(std::move(version))
        , m_reader(fd, QSocketNotifier::Read)
    {
        connect(&m_reader, &QSocketNotifier::activated, this, &Player::onReadable);
        m_silence.start();
        connect(&m_partialCheck, &QTimer::timeout, this, [this] {
            if (m_module.hasPartialFrame() && m_silence.elapsed() > kSilenceDropsPartialMs)
                m_module.dropPartialFrame();
        });
        m_partialCheck.start(50);
        if (m_behaviour.streamBytesPerSecond > 0) {
            connect(&m_stream, &QTimer::timeout, this, &Player::streamSome);
            m_stream.setTimerType(Qt::PreciseTimer);
            m_stream.start(10);
            m_streamClock.start();
        }
    }

private:
    void onReadable()
    {
        char buffer[4096];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count <= 0) {
            if (count < 0 && errno == EIO) // nobody has the line open just now
                QThread::msleep(20);
            return;
        }
        const QByteArray bytes(buffer, count);
        m_silence.restart();
        if (m_behaviour.fixedSpeed != 0 && !lineAtSpeed(m_fd, m_behaviour.fixedSpeed)) {
            // At another speed the module's UART makes nothing of the bits.
            std::printf("NOISE %zd\n", count);
            std::fflush(stdout);
            m_module.dropPartialFrame();
            return;
        }
        std::printf("RX %s\n", bytes.toHex(' ').toUpper().constData());
        std::fflush(stdout);
        for (const QByteArray& answer : m_module.receive(bytes))
            reply(answer);
    }

    void reply(const QByteArray& answer)
    {
        if (m_behaviour.silent)
            return;
        const QByteArray bytes = m_behaviour.garbage ? kGarbage : answer;
        QTimer::singleShot(m_behaviour.delayMs, this, [this, bytes] {
            if (m_behaviour.splitPauseMs <= 0) {
                send(bytes);
                return;
            }
            const qsizetype half = bytes.size() / 2;
            send(bytes.left(half));
            QTimer::singleShot(m_behaviour.splitPauseMs, this,
                               [this, rest = bytes.mid(half)] { send(rest); });
        });
    }

    void send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = ::write(m_fd, bytes.constData() + sent, bytes.size() - sent);
            if (count <= 0)
                return;
            sent += count;
        }
    }

    void streamSome()
    {
        const qint64 due = m_streamClock.elapsed() * m_behaviour.streamBytesPerSecond / 1000;
        QByteArray bytes;
        for (; m_streamed < due; ++m_streamed)
            bytes.append(static_cast<char>(m_streamed & 0xFF));
        send(bytes);
    }

    int m_fd;
    Behaviour m_behaviour;
    VirtualModule m_module;
    QSocketNotifier m_reader;
    QElapsedTimer m_silence;
    QTimer m_partialCheck;
    QTimer m_stream;
    QElapsedTimer m_streamClock;
    qint64 m_streamed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quilmar-vmodule"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a radio module on a serial line."));
    parser.addHelpOption();
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("Serve this device instead of a new pseudo-terminal."),
        QStringLiteral("path"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Never answer."));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Answer after this many milliseconds."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption garbage(QStringLiteral("garbage"),
                                     QStringLiteral("Answer with bytes that mean nothing."));
    const QCommandLineOption split(
        QStringLiteral("split"),
        QStringLiteral("Send each answer in two halves, this many ms apart."), QStringLiteral("ms"),
        QStringLiteral("0"));
    const QCommandLineOption stream(
        QStringLiteral("stream"),
        QStringLiteral("Send bytes without pause at this many bytes a second."),
        QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption version(QStringLiteral("version-bytes"),
                                     QStringLiteral("The three version bytes, in hex."),
                                     QStringLiteral("hex"), QStringLiteral("010005"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral(
            "Hear only a line set to this speed (600 to 38400), as a module fixed at it."),
        QStringLiteral("bits/s"));
    parser.addOptions({device, silent, delay, garbage, split, stream, version, baud});
    parser.process(app);

    Behaviour behaviour;
    behaviour.silent = parser.isSet(silent);
    behaviour.delayMs = parser.value(delay).toInt();
    behaviour.garbage = parser.isSet(garbage);
    behaviour.splitPauseMs = parser.value(split).toInt();
    behaviour.streamBytesPerSecond = parser.value(stream).toInt();
    if (parser.isSet(baud)) {
        behaviour.fixedSpeed = speedConstant(parser.value(baud).toInt());
        if (behaviour.fixedSpeed == 0) {
            std::fprintf(stderr, "no module speed: %s\n", qPrintable(parser.value(baud)));
            return 2;
        }
    }

    int fd = -1;
    int slave = -1;
    QString path;
    if (parser.isSet(device)) {
        path = parser.value(device);
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0)
            makeRaw(fd);
    } else if (!openPseudoTerminal(fd, slave, path)) {
        fd = -1;
    }
    if (fd < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), std::strerror(errno));
        return 1;
    }
    // A line nobody reads fills up; the module then drops what it sends, as a UART would.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);

    Player player(fd, behaviour, QByteArray::fromHex(parser.value(version).toLatin1()));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    const int status = QCoreApplication::exec();
    if (slave >= 0)
        ::close(slave);
    ::close(fd);
    return status;
}
