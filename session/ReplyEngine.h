#pragma once

#include "protocol/ReplyDecoders.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The requests whose end the engine waits for or notes.
enum class Request { Query, Version, FactoryReset, Send };

// The receive buffer as the last tick that saw it change found it. While bytes stream in, that is
// always a beginning of the growing buffer, so only its length is kept: keeping a copy would copy
// the whole buffer at every tick of a long stream. After a reply completes and the buffer is
// emptied, it is the reply's text, compared as text (a reply equal to the previous one that comes
// whole within a tick completes at once).
class PreviousBuffer {
public:
    bool matches(const QString& buffer) const;
    void rememberPrefixOf(const QString& buffer);
    void rememberText(const QString& text);
    QString text(const QString& buffer) const;

private:
    bool m_isPrefix = false;
    qsizetype m_length = 0;
    QString m_text;
};

inline constexpr qint64 kReplyTimeoutMs = 500;
inline constexpr qint64 kAutoSendIntervalMs = 1000;
// A stream that never pauses would grow the receive buffer without end and never complete; past
// this many bytes (12,288 characters of text) the buffer is completed as a reply of its own: at
// 38400 bit/s about one receive line a second.
inline constexpr qsizetype kLongestReplyBytes = 4096;
// How long a part of a reply of known length waits, quiet, for the rest before it completes as it
// is.
inline constexpr qint64 kPartialReplyQuietMs = 300;

enum class Completion {
    BufferChanged, // bytes came since the last tick (or the buffer was just emptied)
    ReplyComplete, // a whole tick without a new byte, or the longest reply's worth
    Nothing,
};

// What one tick did, in the order it did it.
struct TickResult {
    Completion completion = Completion::Nothing;
    bool bytesCame = false; // bytes were received since the previous tick
    QString reply;          // the reply this tick completed
    // The part of a reply of the length waited for that is in, the rest not yet (spaced hex): at
    // most that length, so a stream copies nothing here.
    QString unfinished;
    std::optional<Request> timedOut;      // a query or version read that got no reply in time
    std::optional<Request> finished;      // a request that ended: decoded, or sent
    std::optional<QString> settingsReply; // a query's reply, as it ended the query
    std::optional<QString> version;       // a version read's reply, decoded
    // The tick ended here, before automatic sending: a version reply that is not decimal.
    std::optional<QString> failure;
    bool sendDue = false; // automatic sending's turn: send now
};

// The request and reply engine, without a port or a window: received bytes in, and tick by tick
// what became of them. A reply is complete at the first tick that finds the buffer unchanged since
// the previous one; queries and version reads time out after 500 ms and are decoded; factory
// resets and sends end at the next tick; automatic sends come at most once a second while nothing
// is pending and no request has failed since the last success.
class ReplyEngine {
public:
    void received(QByteArrayView bytes);
    // A new request replaces a pending one. A reply of `replyBytes` bytes is complete as soon as
    // they are there, for a caller that knows what it waits for, and a part of it only after
    // kPartialReplyQuietMs without a byte (or once a query or version read has timed out); such a
    // request never takes a reply completed before it. 0 keeps the rule of a quiet tick.
    void requested(Request request, qint64 now, qsizetype replyBytes = 0);
    void setAutoSend(bool on, qint64 now);
    TickResult tick(qint64 now);

    const QString& buffer() const { return m_buffer; }
    QString previous() const { return m_previous.text(m_buffer); }
    const QString& completed() const { return m_completed; }
    std::optional<Request> pending() const { return m_pending; }
    // The reply of the length the request named is all there: the next tick completes it.
    bool awaitedReplyIn() const { return m_replyBytes > 0 && m_buffer.size() >= m_replyBytes * 3; }
    // A request timed out and no reply has been decoded since: the question mark is up and
    // automatic sending pauses.
    bool questionShown() const { return m_questionShown; }

private:
    Completion completeReply(qint64 now);
    bool finishPending(qint64 now, TickResult& result);
    bool decode(Request request, TickResult& result);

    QString m_buffer;
    PreviousBuffer m_previous;
    QString m_completed;
    std::optional<Request> m_pending;
    qsizetype m_replyBytes = 0;
    qint64 m_changedAt = 0; // the tick that last found new bytes
    qint64 m_requestTick = 0;
    qint64 m_autoTick = 0;
    bool m_bytesCame = false;
    bool m_autoSend = false;
    bool m_questionShown = false;
};

// Strictly more than the limit: exactly 500 ms is not yet a time-out.
constexpr bool replyTimedOut(qint64 now, qint64 requestTick)
{
    return now - requestTick > kReplyTimeoutMs;
}
constexpr bool autoSendDue(qint64 now, qint64 autoTick)
{
    return now - autoTick > kAutoSendIntervalMs;
}

// The accumulator as the diagnostic log shows it for each byte: whole up to one frame, beyond that
// "…" alone. Each byte's line names the byte, and the reply line the whole reply; repeating the
// accumulator's newest frame in every line would write each byte of a stream 18 times more.
QString accumulatorForLog(const QString& buffer);
