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

Completion completeReply(ProgramState& state)
{
    if (state.pub_RecBuffer != state.pub_RecPrev) {
        state.pub_RecPrev = state.pub_RecBuffer;
        state.pub_RecSuccess.clear();
        return Completion::BufferChanged;
    }
    if (state.pub_RecBuffer.isEmpty())
        return Completion::Nothing;
    state.pub_RecSuccess = state.pub_RecBuffer;
    state.pub_RecBuffer.clear();
    return Completion::ReplyComplete;
}

QString accumulatorForLog(const QString& recBuffer)
{
    if (recBuffer.size() <= kFrameTextForLog)
        return recBuffer;
    return u"…" + recBuffer.right(kFrameTextForLog);
}
