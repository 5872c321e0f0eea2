#pragma once

#include <QString>

struct ProgramState;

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
    void clear() { rememberText(QString()); }

private:
    bool m_isPrefix = false;
    qsizetype m_length = 0;
    QString m_text;
};

// The operation whose answer the poll tick is waiting for.
enum class CmdState { None, QueryBegin, VerBegin, DefultBegin, SendCmdBegin };

inline constexpr qint64 kReplyTimeoutMs = 500;
inline constexpr qint64 kAutoSendIntervalMs = 1000;
inline constexpr int kStatusClearTicks = 20;
// A stream that never pauses would grow the receive buffer without end and never complete; past
// this many bytes (12,288 characters of text) the buffer is completed as a reply of its own: at
// 38400 bit/s about one receive line a second.
inline constexpr qsizetype kLongestReplyBytes = 4096;

// The red question mark's next left position while it blinks: 192, 194, 196, 192, ...
int nextQuestLeft(int left);

// Counts the ticks a status message has stood unchanged; true when it is to be emptied now.
bool statusExpired(ProgramState& state, const QString& status);

enum class Completion {
    BufferChanged, // bytes came since the last tick (or the buffer was just emptied)
    ReplyComplete, // a whole tick without a new byte: pub_RecSuccess holds the reply
    Nothing,
};

// Decides whether the collected bytes form a complete reply: a whole tick without a new byte, or
// the longest reply's worth.
Completion completeReply(ProgramState& state);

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
// its last frame's worth behind "…", so a stream cannot make every log line longer than the last.
QString accumulatorForLog(const QString& recBuffer);
