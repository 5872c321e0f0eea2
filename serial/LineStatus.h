#pragma once

#include <QtGlobal>

// What the line reported since the last look: ring and line errors (framing, parity, overrun,
// break, receive-queue overflow). Neither reaches Qt's serial port, so it comes from the platform.
struct LineEvents {
    bool ring = false;
    int lineErrors = 0; // how many errors of any kind
};

class LineStatusSource {
public:
    virtual ~LineStatusSource() = default;
    // Starts watching the open descriptor; what happened before does not count. False when the
    // device has nothing to watch.
    virtual bool start(qintptr handle) = 0;
    virtual LineEvents take() = 0;
};

// On Linux the modem-status bits (ring) and the error counters of the open descriptor. Devices
// without them (pseudo-terminals) simply report nothing.
class PlatformLineStatus final : public LineStatusSource {
public:
    bool start(qintptr handle) override;
    LineEvents take() override;

private:
    qintptr m_handle = -1;
    bool m_ringWasOn = false;
    long long m_errorCount = 0;
};
