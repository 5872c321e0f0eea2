#pragma once

#include "serial/SerialDevice.h"

#include <chrono>

// Waiting until written bytes have left the machine. The serial device counts a write as done once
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
    virtual Outcome drain(SerialDevice& port, std::chrono::milliseconds limit) = 0;
    // Drops whatever output is still queued, so that it never goes out later.
    virtual void discard(SerialDevice& port) = 0;
};

// On POSIX the driver's output queue (TIOCOUTQ), polled at the pace the port empties it; on
// Windows the device's own write, which ends only once the driver has sent its bytes. Devices that
// cannot tell count as drained.
class PlatformPortDrain final : public PortDrain {
public:
    Outcome drain(SerialDevice& port, std::chrono::milliseconds limit) override;
    void discard(SerialDevice& port) override;
};
