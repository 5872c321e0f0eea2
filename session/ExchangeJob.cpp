#include "session/ExchangeJob.h"

#include "protocol/CommandFrame.h"
#include "session/ModuleSession.h"

namespace {

using namespace std::chrono_literals;

// A query or version read ends by the engine's own time-out; this only guards a stuck one.
constexpr auto kDecodedRequestGuard = 2000ms;

bool decoded(Request request)
{
    return request == Request::Query || request == Request::Version;
}

} // namespace

ExchangeJob::ExchangeJob(ModulePort& modulePort, Request request)
    : m_modulePort(modulePort)
    , m_request(request)
    , m_frame(ModuleSession::frameOf(request).toString())
    , m_replyBytes(request == Request::Version ? kVersionReplyBytes : kFrameBytes)
    , m_limit(kDecodedRequestGuard)
{
}

ExchangeJob::ExchangeJob(ModulePort& modulePort, Request request, QString frameText,
                         std::chrono::milliseconds limit)
    : m_modulePort(modulePort)
    , m_request(request)
    , m_frame(std::move(frameText))
    , m_limit(limit)
{
}

void ExchangeJob::start(qint64 now)
{
    m_sentAt = now;
    if (const auto fault = m_modulePort.send(m_request, m_frame, m_replyBytes))
        portLost(*fault);
}

void ExchangeJob::tick(const TickResult& result, qint64 now)
{
    if (m_finished)
        return;
    if (result.completion == Completion::ReplyComplete)
        m_exchange.reply = result.reply.trimmed();
    if (result.settingsReply)
        m_exchange.settings = settingsFrameOf(*result.settingsReply);
    if (result.version)
        m_exchange.version = result.version;
    if (result.failure)
        m_exchange.failure = result.failure;
    const bool ended = decoded(m_request) ? result.finished || result.timedOut || result.failure
                                          : result.completion == Completion::ReplyComplete;
    m_finished = ended || now - m_sentAt > m_limit.count();
}

void ExchangeJob::portLost(const PortFault& fault)
{
    if (m_finished)
        return;
    m_exchange.fault = fault;
    m_finished = true;
}
