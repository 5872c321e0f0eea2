/*
 * Supplies clocks that read QDeadlineTimer's current time.
 */
#include "common/TickClock.h"

#include <QDeadlineTimer>

TickClock systemTickClock()
{
    // The cast keeps the low 32 bits: 4294967297 ms reads as 1.
    return [] { return static_cast<TickCount>(QDeadlineTimer::current().deadline()); };
}

MsClock systemMsClock()
{
    return [] { return QDeadlineTimer::current().deadline(); };
}

UsClock systemUsClock()
{
    return [] { return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs() / 1000; };
}
