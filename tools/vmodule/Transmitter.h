#pragma once

// What sends one packet at a time, the module's radio or its UART: a packet waits for the one
// before it to be out, then takes its own time; it is whole at the far end once it is all out.
#include <algorithm>
#include <chrono>

class Transmitter {
public:
    using Clock = std::chrono::steady_clock;

    // When the last of a packet given at `now` is out, sending taking `duration`.
    Clock::time_point send(Clock::time_point now, Clock::duration duration)
    {
        m_freeAt = std::max(now, m_freeAt) + duration;
        return m_freeAt;
    }

    // What was under way is forgotten: the next packet goes at once.
    void clear() { m_freeAt = {}; }

private:
    Clock::time_point m_freeAt;
};
