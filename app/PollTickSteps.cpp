/*
 * Steps the blinking mark's position and times the status message, keeping the count in the shared
 * ProgramState between ticks.
 */
#include "app/PollTickSteps.h"

#include "app/ProgramState.h"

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
    // The first sighting counts 1, so twenty unchanged ticks later it is 21 and the message
    // expires.
    if (state.pub_StatusTicks > kStatusClearTicks) {
        state.pub_StatusTicks = 1;
        return true;
    }
    return false;
}
