#pragma once

#include "session/ModuleJob.h"

#include <chrono>

// What came of one request: the reply, if one completed, and what the engine made of it.
struct Exchange {
    QString reply; // spaced hex, trimmed; empty when the module did not answer
    std::optional<CommandFrame> settings; // a query's reply, when it is a whole settings frame
    std::optional<QString> version;
    std::optional<QString> failure; // a version reply that is not decimal
    std::optional<PortFault> fault; // the port failed

    bool answered() const { return !reply.isEmpty(); }
};

// One request and its answer. A query or a version read ends with its decoded reply or the
// engine's time-out (500 ms); any other frame with the first reply, or none within its limit.
class ExchangeJob final : public ModuleJob {
public:
    // The module's answer to a query or a version read.
    explicit ExchangeJob(ModulePort& modulePort, Request request);
    // A frame whose answer is a frame of its own (a reset's, a raw send's).
    ExchangeJob(ModulePort& modulePort, Request request, QString frameText,
                std::chrono::milliseconds limit);

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void portLost(const PortFault& fault) override;
    bool finished() const override { return m_finished; }

    const Exchange& exchange() const { return m_exchange; }

private:
    ModulePort& m_modulePort;
    Request m_request;
    QString m_frame;
    qsizetype m_replyBytes = 0;
    std::chrono::milliseconds m_limit;
    qint64 m_sentAt = 0;
    bool m_finished = false;
    Exchange m_exchange;
};
