#include "session/ReplyEngine.h"

#include "common/AppError.h"
#include "protocol/HexCodec.h"

namespace {

constexpr qsizetype kFrameTextForLog = 18 * 3;

} // namespace

bool PreviousBuffer::matches(const QString& buffer) const
{
    return m_isPrefix ? buffer.size() == m_length : buffer == m_text;
}

void PreviousBuffer::rememberPrefixOf(const QString& buffer)
{
    m_isPrefix = true;
    m_length = buffer.size();
    m_text.clear();
}

void PreviousBuffer::rememberText(const QString& text)
{
    m_isPrefix = false;
    m_text = text;
}

QString PreviousBuffer::text(const QString& buffer) const
{
    return m_isPrefix ? buffer.left(m_length) : m_text;
}

void ReplyEngine::received(QByteArrayView bytes)
{
    m_buffer += BytesToHexText(bytes);
    m_bytesCame = m_bytesCame || !bytes.isEmpty();
}

void ReplyEngine::requested(Request request, qint64 now, qsizetype replyBytes)
{
    m_pending = request;
    m_requestTick = now;
    m_replyBytes = replyBytes;
    // A reply completed before the request answered something else: it is never decoded as this
    // one's. (The window asks without a length and keeps the rule of its poll tick.)
    if (replyBytes > 0)
        m_completed.clear();
}

void ReplyEngine::setAutoSend(bool on, qint64 now)
{
    m_autoSend = on;
    if (on)
        m_autoTick = now;
}

TickResult ReplyEngine::tick(qint64 now)
{
    TickResult result;
    result.bytesCame = std::exchange(m_bytesCame, false);
    result.completion = completeReply(now);
    if (result.completion == Completion::ReplyComplete)
        result.reply = m_completed;
    else if (m_replyBytes > 0)
        result.unfinished = m_buffer.trimmed();
    if (!finishPending(now, result))
        return result;
    if (!m_pending && !m_questionShown && m_autoSend && autoSendDue(now, m_autoTick)) {
        m_autoTick = now;
        result.sendDue = true;
    }
    return result;
}

Completion ReplyEngine::completeReply(qint64 now)
{
    const bool full = m_buffer.size() >= kLongestReplyBytes * 3 || awaitedReplyIn();
    if (!full && !m_previous.matches(m_buffer)) {
        m_previous.rememberPrefixOf(m_buffer);
        m_completed.clear();
        m_changedAt = now;
        return Completion::BufferChanged;
    }
    if (m_buffer.isEmpty())
        return Completion::Nothing;
    // Part of a reply whose length is known: a module may pause inside it, so a single quiet tick
    // does not end it.
    if (!full && m_replyBytes > 0 && now - m_changedAt < kPartialReplyQuietMs)
        return Completion::Nothing;
    m_completed = std::exchange(m_buffer, QString());
    m_previous.rememberText(m_completed); // the buffer it was a beginning of is gone
    m_replyBytes = 0;
    return Completion::ReplyComplete;
}

// False when the tick ends here.
bool ReplyEngine::finishPending(qint64 now, TickResult& result)
{
    if (!m_pending)
        return true;
    const Request request = *m_pending;
    switch (request) {
    case Request::Query:
    case Request::Version:
        if (replyTimedOut(now, m_requestTick)) {
            m_pending.reset();
            m_questionShown = true;
            m_replyBytes = 0; // the rest of a reply too late is waited for no more
            result.timedOut = request;
        }
        // A reply completing in the tick of the time-out is still decoded.
        return m_completed.isEmpty() || decode(request, result);
    case Request::FactoryReset:
    case Request::Send:
        m_pending.reset();
        m_completed.clear();
        result.finished = request;
        return true;
    }
    return true;
}

bool ReplyEngine::decode(Request request, TickResult& result)
{
    if (request == Request::Version) {
        m_completed = withoutBlanks(m_completed);
        try {
            result.version = decodeVersionReply(m_completed);
        } catch (const AppError& error) {
            // Not yet timed out, the read stays pending and ends with its time-out.
            result.failure = error.message();
            return false;
        }
    } else {
        result.settingsReply = m_completed;
    }
    m_completed.clear();
    m_pending.reset();
    m_questionShown = false;
    result.finished = request;
    return true;
}

QString accumulatorForLog(const QString& buffer)
{
    if (buffer.size() <= kFrameTextForLog)
        return buffer;
    return QStringLiteral("…");
}
