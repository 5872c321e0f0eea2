#pragma once

#include <QString>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair of the test's own, with nobody reading the line. The master is the far
// side of the line: on Linux its termios are the slave's, so a test reads what the port layer set,
// and closing it is an adapter pulled out.
struct PseudoTerminal {
    PseudoTerminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            device = QString::fromLocal8Bit(ptsname(master));
    }
    ~PseudoTerminal() { hangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    termios lineSettings() const
    {
        termios settings{};
        tcgetattr(master, &settings);
        return settings;
    }

    int master = -1;
    QString device;
};
