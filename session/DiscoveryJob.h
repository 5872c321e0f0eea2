#pragma once

#include "protocol/ReplyDecoders.h"
#include "session/ModuleLine.h"

#include <QList>

// A module found on a line: the settings it answers at, and its reply.
struct FoundModule {
    LineSettings line;
    QString reply; // spaced hex, trimmed
    SettingsReadBack read;
};

// The line settings discovery tries, in order: the factory speed first, then the others from the
// slowest; at each, mode A before mode B.
QList<LineSettings> discoveryTries();

// Finding a module on one port: each try opens the line afresh (so that what a module said at a
// wrong speed is not taken into the next), queries, and waits for a settings reply or the query's
// time-out. It ends at the first module that answers, or when every try is spent.
class DiscoveryJob final : public ModuleJob {
public:
    explicit DiscoveryJob(ModuleLine& line, QList<LineSettings> tries = discoveryTries());

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void lineLost(const LineFault& fault) override;
    bool finished() const override { return m_finished; }

    const std::optional<FoundModule>& found() const { return m_found; }
    // Why the port could not be searched, when it could not.
    const std::optional<LineFault>& fault() const { return m_fault; }

private:
    void tryNext();

    ModuleLine& m_line;
    QList<LineSettings> m_tries;
    qsizetype m_next = 0;
    bool m_finished = false;
    std::optional<FoundModule> m_found;
    std::optional<LineFault> m_fault;
};
