#pragma once

#include "cli/CliError.h"
#include "cli/LineOptions.h"
#include "link/ModuleSession.h"

#include <QByteArray>

#include <chrono>
#include <optional>

// What came of a request: the reply, if one completed, and what the engine made of it.
struct Exchange {
    QString reply; // spaced hex, as the window shows it; empty when the module did not answer
    std::optional<SettingsReadBack> settings;
    std::optional<QString> version;

    bool answered() const { return !reply.isEmpty(); }
    QByteArray replyBytes() const;
};

// One module on one port for a command: the line opened as the options say, and requests run to
// their end on a local event loop that ticks the session every 100 ms, as the window does. A reply
// of the length a request waits for is taken as soon as its last byte is in.
class ModuleLink {
public:
    // Opens `port`; a port that does not open is a CliError (port failed) saying why.
    ModuleLink(const QString& port, const LineOptions& options,
               std::shared_ptr<const PortMapping> mapping);

    const QString& port() const { return m_port; }

    // A query or a version read, ended by its decoded reply or its time-out of 500 ms.
    Exchange ask(Request request);
    // A frame whose answer is a frame of its own (a set's confirmation, a reset's, a raw send's):
    // the first reply within `limit`, or none.
    Exchange sendAndWait(Request request, QStringView frameText, qsizetype replyBytes,
                         std::chrono::milliseconds limit);
    // Moves the line to another speed; a refusal is a CliError (port failed).
    void setLineSpeed(qint32 bitsPerSecond);

private:
    // Sends, then ticks until `done` says so or the limit passes.
    Exchange run(Request request, QStringView frameText, qsizetype replyBytes,
                 std::chrono::milliseconds limit,
                 const std::function<bool(const TickResult&)>& done);

    QString m_port;
    ModuleSession m_session;
};

// Opens `line` on `port` at the options' speed and mode; a port that does not open is a CliError
// (port failed) saying why, with what to do where there is something to do.
void openLine(TComPort& line, const QString& port, const LineOptions& options);
// Any other failure of an open port, as the operator is told it.
CliError portError(const QString& port, const EComPort& error);
// The adapter went away.
CliError portLost(const QString& port);
