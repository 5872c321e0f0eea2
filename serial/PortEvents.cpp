/*
 * Polls the platform for ring and line errors on an open serial port, through helper functions
 * with the same names for Linux, Windows and other systems. start() takes the present state as the
 * baseline, and take() reports what changed against it and moves it on. Until start() has stored a
 * handle, take() reports nothing.
 */
#include "serial/PortEvents.h"

#include <utility>

#if defined(Q_OS_LINUX)
#include <linux/serial.h>
#include <sys/ioctl.h>
#elif defined(Q_OS_WIN)
#include <bit>
#include <windows.h>
#endif

namespace {

#if defined(Q_OS_LINUX)
bool hasModemLines(qintptr handle)
{
    int bits = 0;
    return ioctl(static_cast<int>(handle), TIOCMGET, &bits) == 0;
}

bool ringIsOn(qintptr handle)
{
    int bits = 0;
    return ioctl(static_cast<int>(handle), TIOCMGET, &bits) == 0 && (bits & TIOCM_RNG);
}

// Linux keeps running counts of the errors; `count` holds the sum at the last look.
int errorsSince(qintptr handle, long long& count)
{
    serial_icounter_struct counts{};
    if (ioctl(static_cast<int>(handle), TIOCGICOUNT, &counts) != 0)
        return 0;
    // The first cast makes the whole sum long long, so that adding the int counters cannot
    // overflow.
    const long long now = static_cast<long long>(counts.frame) + counts.parity + counts.overrun +
                          counts.brk + counts.buf_overrun;
    // The new sum is stored as the old one is subtracted: with 5 stored and 8 read, the result is
    // 3 and 8 is kept. A sum lower than before gives 0.
    const long long since = now - std::exchange(count, now);
    return static_cast<int>(qMax(0LL, since));
}
#elif defined(Q_OS_WIN)
HANDLE fileOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool hasModemLines(qintptr handle)
{
    DWORD status = 0;
    return GetCommModemStatus(fileOf(handle), &status);
}

bool ringIsOn(qintptr handle)
{
    DWORD status = 0;
    return GetCommModemStatus(fileOf(handle), &status) && (status & MS_RING_ON);
}

// Windows hands over, and clears, the kinds of error seen since it was last asked: each kind
// counts once.
int errorsSince(qintptr handle, long long&)
{
    constexpr DWORD kLineErrors = CE_FRAME | CE_RXPARITY | CE_OVERRUN | CE_BREAK | CE_RXOVER;
    DWORD errors = 0;
    if (!ClearCommError(fileOf(handle), &errors, nullptr))
        return 0;
    // Each kind is one bit, so several framing errors and one break count as 2.
    return std::popcount(static_cast<unsigned>(errors & kLineErrors));
}
#else
bool hasModemLines(qintptr)
{
    return false;
}
bool ringIsOn(qintptr)
{
    return false;
}
int errorsSince(qintptr, long long&)
{
    return 0;
}
#endif

} // namespace

bool PlatformPortEvents::start(qintptr handle)
{
    m_handle = handle;
    m_ringWasOn = ringIsOn(handle);
    m_errorCount = 0;
    // The result is dropped on purpose: the call moves the baseline past earlier errors.
    errorsSince(handle, m_errorCount);
    return hasModemLines(handle);
}

PortEvents PlatformPortEvents::take()
{
    PortEvents events;
    if (m_handle < 0)
        return events;
    const bool ringOn = ringIsOn(m_handle);
    // Only the change from off to on counts, so a ring signal that stays on over several calls is
    // reported once.
    events.ring = ringOn && !m_ringWasOn;
    m_ringWasOn = ringOn;
    events.lineErrors = errorsSince(m_handle, m_errorCount);
    return events;
}
