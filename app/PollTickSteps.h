#pragma once

#include <QString>

struct ProgramState;

inline constexpr int kStatusClearTicks = 20;

// The red question mark's next left position while it blinks: 192, 194, 196, 192, ...
int nextQuestLeft(int left);

// Counts the ticks a status message has stood unchanged; true when it is to be emptied now, at the
// twentieth tick after the first tick that saw it.
bool statusExpired(ProgramState& state, const QString& status);
