#pragma once

class StopSignals;

// Waits for a line on standard input, for its end or for a stop signal, whichever comes first;
// true when the input ended before a whole line came. Nothing past the line is taken from a later
// reader.
bool waitForInputLine(StopSignals& stopSignals);
