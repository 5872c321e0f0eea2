#pragma once

#include <QtGlobal>

// What the port reported since the last look: ring and line errors (framing, parity, overrun,
// break, receive-queue overflow). Neither reaches the serial device, so it comes from the platform.
struct PortEvents {
    bool ring = false;
    int lineErrors = 0; // how many errors of any kind
};

class PortEventSource {
public:
    virtual ~PortEventSource() = default;
    // Starts watching the open descriptor; what happened before does not count. False when the
    // device has nothing to watch.
    virtual bool start(qintptr handle) = 0;
    virtual PortEvents take() = 0;
};

// On Linux the modem-status bits (ring) and the error counters of the open descriptor; on Windows
// the modem status (ring) and the errors the port's status holds since the last look. Devices
// without them (pseudo-terminals) simply report nothing.
class PlatformPortEvents final : public PortEventSource {
public:
    bool start(qintptr handle) override;
    PortEvents take() override;

private:
    qintptr m_handle = -1;
    bool m_ringWasOn = false;
    long long m_errorCount = 0;
};
