#include "session/ExchangeJob.h"

#include "common/AppError.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"
#include "session/ModuleSession.h"

namespace {

using namespace std::chrono_literals;

// A query or version read ends by the engine's own time-out; this only guards a stuck one.
constexpr auto kDecodedRequestGuard = 2000ms;

// The length of the answer each request calls for; 0: whatever the module sends.
qsizetype replyBytesOf(Request request)
{
    switch (request) {
    case Request::Version:
        return kVersionReplyBytes;
    case Request::Query:
    case Request::FactoryReset:
        return kFrameBytes;
    case Request::Send:
        break;
    }
    return 0;
}

} // namespace

ExchangeJob::ExchangeJob(ModulePort& modulePort, Request request)
    : ExchangeJob(modulePort, request, ModuleSession::frameOf(request).toString(),
                  kDecodedRequestGuard)
{
}

ExchangeJob::ExchangeJob(ModulePort& modulePort, Request request, QString frameText,
                         std::chrono::milliseconds limit)
    : m_modulePort(modulePort)
    , m_request(request)
    , m_frame(std::move(frameText))
    , m_replyBytes(replyBytesOf(request))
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
    if (m_answeredAt) {
        settle(result, now);
        return;
    }
    m_unfinished = result.unfinished;
    if (result.completion == Completion::ReplyComplete) {
        answered(result.reply.trimmed(), now);
        return;
    }
    if (result.timedOut || now - m_sentAt > m_limit.count()) {
        if (m_unfinished.isEmpty())
            fail(ExchangeFailure::Silent);
        else
            fail(ExchangeFailure::Unfinished, Phrase::text(m_unfinished));
    }
}

void ExchangeJob::answered(const QString& reply, qint64 now)
{
    m_exchange.reply = reply;
    if (m_request == Request::Send) {
        m_finished = true;
        return;
    }
    if (const std::optional<std::pair<ExchangeFailure, Phrase>> failure = judged(reply)) {
        fail(failure->first, failure->second);
        return;
    }
    m_answeredAt = now;
}

std::optional<std::pair<ExchangeFailure, Phrase>> ExchangeJob::judged(const QString& reply)
{
    if (std::optional<Phrase> echo = echoPhrase(reply, m_frame))
        return std::pair(ExchangeFailure::Echo, *echo);
    const QByteArray bytes = HexTextToBytes(withoutBlanks(reply));
    switch (m_request) {
    case Request::Query:
        if (std::optional<Phrase> problem = settingsReplyProblemPhrase(reply))
            return std::pair(ExchangeFailure::NotSettings, *problem);
        m_exchange.settings = CommandFrame::fromBytes(bytes);
        break;
    case Request::Version:
        try {
            if (bytes.size() == kVersionReplyBytes)
                m_exchange.version = decodeVersionReply(reply);
        } catch (const AppError&) {
            // Not decimal: no version, said below.
        }
        if (!m_exchange.version)
            return std::pair(ExchangeFailure::NotVersion, Phrase());
        break;
    case Request::FactoryReset:
        if (std::optional<Phrase> problem = frameProblemPhrase(bytes, FrameCommand::Confirmation))
            return std::pair(ExchangeFailure::NotConfirmation, *problem);
        break;
    case Request::Send:
        break;
    }
    return std::nullopt;
}

// A module sends a reply in one go, pausing at most kPartialReplyQuietMs inside it: a byte that
// follows sooner belongs to the same burst, such as what is left of an earlier answer still
// coming in, and the reply is no reply of its own.
void ExchangeJob::settle(const TickResult& result, qint64 now)
{
    if (result.bytesCame || result.completion == Completion::ReplyComplete) {
        m_exchange.settings.reset();
        m_exchange.version.reset();
        fail(ExchangeFailure::Overlong);
        return;
    }
    m_finished = now - *m_answeredAt >= kPartialReplyQuietMs;
}

void ExchangeJob::portLost(const PortFault& fault)
{
    if (m_finished)
        return;
    m_exchange.fault = fault;
    fail(ExchangeFailure::PortFailed);
}

void ExchangeJob::fail(ExchangeFailure failure, Phrase argument)
{
    m_exchange.failure = failure;
    m_exchange.failureArgument = std::move(argument);
    m_finished = true;
}
