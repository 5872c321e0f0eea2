#pragma once

#include <QtGlobal>
#include <cstdint>

#include <functional>

// A 32-bit millisecond tick count, as the module-side timing rules are written for one.
using TickCount = std::uint32_t;

// Milliseconds from `earlier` to `later`; unsigned arithmetic keeps it right across a wrap.
constexpr TickCount ticksBetween(TickCount earlier, TickCount later)
{
    return later - earlier;
}

// A monotonic clock; tests hand in their own.
using TickClock = std::function<TickCount()>;

TickClock systemTickClock();

// Milliseconds of a monotonic clock that does not wrap; the reply engine times requests with it.
using MsClock = std::function<qint64()>;

MsClock systemMsClock();

// Microseconds of the same clock, for what is timed finer than a tick: a packet's trip over a link.
using UsClock = std::function<qint64()>;

UsClock systemUsClock();
