#pragma once

#include "protocol/ReplyDecoders.h"
#include "session/ModuleJob.h"

#include <QList>

// A module found on a port: the settings it answers at, and its reply.
struct FoundModule {
    PortSettings portSettings;
    QString reply;      // spaced hex, trimmed
    CommandFrame frame; // the reply, a whole settings frame
};

// The port settings discovery tries, in order: the factory speed first, then the others from the
// slowest; at each, mode A before mode B.
QList<PortSettings> discoveryTries();

// Finding a module on one port: each try opens the port afresh (so that what a module said at a
// wrong speed is not taken into the next), queries, and waits for a settings reply or the query's
// time-out. It ends at the first module that answers, or when every try is spent, or at an echo of
// the query: a line that echoes does so at every speed, and its "module" is none.
class DiscoveryJob final : public ModuleJob {
public:
    explicit DiscoveryJob(ModulePort& modulePort, QList<PortSettings> tries = discoveryTries());

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void portLost(const PortFault& fault) override;
    bool finished() const override { return m_finished; }

    const std::optional<FoundModule>& found() const { return m_found; }
    // Why the port could not be searched, when it could not.
    const std::optional<PortFault>& fault() const { return m_fault; }
    // Why the answer heard is taken for an echo of the query, when it was one.
    const std::optional<Phrase>& echo() const { return m_echo; }

private:
    void tryNext();

    ModulePort& m_modulePort;
    QList<PortSettings> m_tries;
    qsizetype m_next = 0;
    bool m_finished = false;
    std::optional<FoundModule> m_found;
    std::optional<PortFault> m_fault;
    std::optional<Phrase> m_echo;
};
