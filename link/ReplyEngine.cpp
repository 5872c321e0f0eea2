/*
 * Judges by silence or length, not by content, whether the bytes collected in ProgramState form a
 * complete reply. Each call compares pub_RecBuffer with what the last one left in pub_RecPrev; a
 * completed reply moves to pub_RecSuccess. Small helpers time status messages, step the blinking
 * mark and shorten the buffer for the log.
 */
#include "link/ReplyEngine.h"

#include "app/ProgramState.h"

namespace {

constexpr qsizetype kFrameTextForLog = 18 * 3;

} // namespace

int nextQuestLeft(int left)
{
    switch (left) {
    case 192:
        return 194;
    case 194:
        return 196;
    case 196:
        return 192;
    default:
        return left;
    }
}

bool statusExpired(ProgramState& state, const QString& status)
{
    // A new text starts at 1, so with a limit of 20 the 21st call in a row with the same non-empty
    // text returns true.
    if (status != state.pub_LastStatus) {
        state.pub_LastStatus = status;
        state.pub_StatusTicks = 1;
        return false;
    }
    if (!status.isEmpty())
        ++state.pub_StatusTicks;
    if (state.pub_StatusTicks > kStatusClearTicks) {
        state.pub_StatusTicks = 1;
        return true;
    }
    return false;
}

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

Completion completeReply(ProgramState& state)
{
    // A byte takes three characters of the buffer; a full buffer completes even while it still
    // changes.
    const bool full = state.pub_RecBuffer.size() >= kLongestReplyBytes * 3;
    if (!full && !state.pub_RecPrev.matches(state.pub_RecBuffer)) {
        state.pub_RecPrev.rememberPrefixOf(state.pub_RecBuffer);
        state.pub_RecSuccess.clear();
        return Completion::BufferChanged;
    }
    if (state.pub_RecBuffer.isEmpty())
        return Completion::Nothing;
    // The emptied buffer no longer matches the remembered text, so the next tick without new bytes
    // reports BufferChanged and clears pub_RecSuccess: the reply must be taken before that.
    state.pub_RecSuccess = std::exchange(state.pub_RecBuffer, QString());
    state.pub_RecPrev.rememberText(
        state.pub_RecSuccess); // the buffer it was a beginning of is gone
    return Completion::ReplyComplete;
}

QString accumulatorForLog(const QString& recBuffer)
{
    if (recBuffer.size() <= kFrameTextForLog)
        return recBuffer;
    return u"…" + recBuffer.right(kFrameTextForLog);
}
