#pragma once

#include "serial/ComPort.h"
#include "serial/PortSettings.h"
#include "session/ReplyEngine.h"

#include <QString>
#include <QStringView>

#include <optional>

// What a module job does to the port its module is on: the port of a session driver in use, a
// script in tests. What comes back reaches the job tick by tick, as the reply engine makes it.
class ModulePort {
public:
    virtual ~ModulePort() = default;

    // Writes the frame (hex text) and notes the request, whose reply of `replyBytes` bytes
    // completes as soon as it is in (0: after a quiet tick).
    [[nodiscard]] virtual std::optional<PortFault> send(Request request, QStringView frameText,
                                                        qsizetype replyBytes) = 0;
    // Moves the port to another speed, at once.
    [[nodiscard]] virtual std::optional<PortFault> setSpeed(qint32 bitsPerSecond) = 0;
    // Opens the port afresh with these settings; nothing received before counts.
    [[nodiscard]] virtual std::optional<PortFault> reopen(const PortSettings& settings) = 0;
};

// A module job: a state machine that a driver starts, then ticks every 100 ms (and as soon as an
// awaited reply is in) with what the reply engine made of the port, and tells when the port is
// lost. It ends by itself.
class ModuleJob {
public:
    virtual ~ModuleJob() = default;
    virtual void start(qint64 now) = 0;
    virtual void tick(const TickResult& result, qint64 now) = 0;
    // The adapter went away; sends fail from now on.
    virtual void portLost(const PortFault& fault) = 0;
    virtual bool finished() const = 0;
};
