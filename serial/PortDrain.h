#pragma once

#include <chrono>

class QSerialPort;

// Waiting until written bytes have left the machine. Qt's serial port counts a write as done once
// the driver has taken the bytes; at a low speed, or with CTS held low, they may still wait there.
// What the platform gives and a pseudo-terminal cannot show (port timing, CTS), behind an interface
// that tests can feed.
class PortDrain {
public:
    enum class Outcome {
        Drained,  // nothing of the output is left in the driver
        TimedOut, // bytes are still queued when the limit passed
        Failed,   // the device no longer answers: it went away
    };

    virtual ~PortDrain() = default;
    virtual Outcome drain(QSerialPort& port, std::chrono::milliseconds limit) = 0;
    // Drops whatever output is still queued, so that it never goes out later.
    virtual void discard(QSerialPort& port) = 0;
};

// On POSIX the driver's output queue (TIOCOUTQ), polled at the pace the port empties it; on
// Windows the output count of the port's status. Devices that cannot tell count as drained.
class PlatformPortDrain final : public PortDrain {
public:
    Outcome drain(QSerialPort& port, std::chrono::milliseconds limit) override;
    void discard(QSerialPort& port) override;
};
