#pragma once

#include "app/TickClock.h"

// Serves window events for `milliseconds` on `clock`, so timers and paints go on meanwhile.
void pauseServingEvents(const TickClock& clock, TickCount milliseconds);

// Chooses the event dispatcher that costs least at the program's rate of events.
void useLeanEventLoop();

// The program from start to end; returns its exit code.
int runQuilmar(int& argc, char** argv);
