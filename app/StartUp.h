#pragma once

#include "common/TickClock.h"

// Serves window events for `milliseconds` on `clock`, so timers and paints go on meanwhile.
void pauseServingEvents(const TickClock& clock, TickCount milliseconds);

// Chooses the event dispatcher that costs least at the program's rate of events.
void useLeanEventLoop();

class ErrorReport;
class QWidget;
class StopSignals;

// Closes the boxes open over the windows, the topmost first, so that a window can close.
void closeModalWindows();
// A stop signal closes `window` as its close box does, and first any box open over it.
void closeOnStop(StopSignals& stopSignals, QWidget& window);

struct MainWindowOptions;

// Creates the windows, shows the splash and then the main window, and runs until the main window
// closes; returns the event loop's exit code. The application object must exist.
int runStartUp(ErrorReport& errors, MainWindowOptions options);

// The program from start to end; returns its exit code.
int runQuilmar(int& argc, char** argv);
