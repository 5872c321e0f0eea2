#pragma once

#include "common/Phrase.h"
#include "protocol/CommandFrame.h"
#include "session/ModuleJob.h"

#include <chrono>

// Why a request did not bring the answer it calls for. The job says which; the front ends word it.
enum class ExchangeFailure {
    None,
    Silent,          // nothing came in time
    Unfinished,      // a reply began and did not complete in time; argument: the part that came
    Echo,            // the answer is the frame sent, byte for byte; argument: why it is an echo
    Overlong,        // more bytes came right behind the reply, so it cannot be told apart
    NotSettings,     // a query's reply is no whole settings frame; argument: what is wrong
    NotVersion,      // a version read's reply is not three decimal bytes
    NotConfirmation, // a factory reset's answer is no whole 5B frame; argument: what is wrong
    PortFailed,      // `fault`
};

// What came of one request: the reply, if one completed, and what it carries.
struct Exchange {
    QString reply;                        // spaced hex, trimmed; empty when no reply completed
    std::optional<CommandFrame> settings; // a query's reply, a whole settings frame
    std::optional<QString> version;       // a version read's reply, decoded
    ExchangeFailure failure = ExchangeFailure::None;
    Phrase failureArgument;         // of the failures that name one
    std::optional<PortFault> fault; // the port failed

    bool answered() const { return failure == ExchangeFailure::None; }
};

// One request and its answer. A query ends with a whole settings frame, a version read with three
// decimal bytes, a factory reset with a whole confirmation (5B): each a reply that began after the
// request, completed in time (a query or a version read within the engine's 500 ms) and stood
// alone, no byte following it within kPartialReplyQuietMs, as bytes of one reply would. Anything
// else is a failure, never a reply made of pieces. A raw send ends with the first reply, whatever
// it is, or none within its limit.
class ExchangeJob final : public ModuleJob {
public:
    // A query or a version read, with its fixed frame.
    explicit ExchangeJob(ModulePort& modulePort, Request request);
    // A frame whose answer comes within `limit`: a factory reset's, or a raw send's.
    ExchangeJob(ModulePort& modulePort, Request request, QString frameText,
                std::chrono::milliseconds limit);

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void portLost(const PortFault& fault) override;
    bool finished() const override { return m_finished; }

    const Exchange& exchange() const { return m_exchange; }

private:
    void answered(const QString& reply, qint64 now);
    // Why the reply is not the answer the request calls for; sets what it carries when it is.
    std::optional<std::pair<ExchangeFailure, Phrase>> judged(const QString& reply);
    void settle(const TickResult& result, qint64 now);
    void fail(ExchangeFailure failure, Phrase argument = {});

    ModulePort& m_modulePort;
    Request m_request;
    QString m_frame;
    qsizetype m_replyBytes = 0;
    std::chrono::milliseconds m_limit;
    qint64 m_sentAt = 0;
    std::optional<qint64> m_answeredAt; // the reply is in; the line must stay quiet a while
    QString m_unfinished;               // the part of the reply in at the last tick
    bool m_finished = false;
    Exchange m_exchange;
};
