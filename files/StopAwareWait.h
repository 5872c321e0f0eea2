#pragma once

// Waits on the system in the program's one thread, which a stop signal ends: StopRequested, the
// signal left for the event loop to see as well. A blocking call would not do: the handlers
// restart most calls a signal breaks, and a signal that came just before the call would not break
// it at all. So each wait watches, beside what it waits for, the descriptor that is readable while
// a stop signal waits for the event loop (StopSignals), and ends at once for one that came before
// it and nobody has acted on yet.

// Until the descriptor is ready for `events` (POLLIN, POLLOUT), has an error or was hung up.
void waitUntilReady(int fd, short events);

// A moment between two tries of what the system cannot be asked to wait for (a pipe's reader
// coming).
void waitAMoment();
