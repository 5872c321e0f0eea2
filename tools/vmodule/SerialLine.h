#pragma once

// The line the module is played on: a new pseudo-terminal or a real device, and its speed.
#include <QString>

#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>
#include <utility>

// The termios constant of a speed in bits per second, 0 for a speed a module cannot have.
inline speed_t speedConstant(int bitsPerSecond)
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

// Whether the line runs at the module's speed (none: any speed will do). On Linux the master of a
// pseudo-terminal reports the settings its slave was given; on a real device they are the device's
// own.
inline bool lineAtSpeed(int fd, std::optional<int> bitsPerSecond)
{
    if (!bitsPerSecond)
        return true;
    termios settings{};
    return tcgetattr(fd, &settings) == 0 && cfgetispeed(&settings) == speedConstant(*bitsPerSecond);
}

// The speed in bit/s the line's reader set for what it receives; none for a speed not listed here.
inline std::optional<int> lineSpeed(int fd)
{
    static constexpr std::pair<speed_t, int> kSpeeds[] = {
        {B300, 300},       {B600, 600},       {B1200, 1200},    {B2400, 2400},   {B4800, 4800},
        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},  {B57600, 57600}, {B115200, 115200},
        {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return std::nullopt;
    const speed_t speed = cfgetispeed(&settings);
    for (const auto& [constant, bitsPerSecond] : kSpeeds)
        if (constant == speed)
            return bitsPerSecond;
    return std::nullopt;
}

inline void makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

// A new pseudo-terminal: the master to play the module on, and its slave's path for the tool.
// The slave stays open here too, so the line keeps its settings between the tool's openings.
inline bool openPseudoTerminal(int& master, int& slave, QString& path)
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
