#include "serial/PortEvents.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

#ifdef Q_OS_LINUX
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

long long errorCount(qintptr handle)
{
    serial_icounter_struct counts{};
    if (ioctl(static_cast<int>(handle), TIOCGICOUNT, &counts) != 0)
        return 0;
    return static_cast<long long>(counts.frame) + counts.parity + counts.overrun + counts.brk +
           counts.buf_overrun;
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
long long errorCount(qintptr)
{
    return 0;
}
#endif

} // namespace

bool PlatformPortEvents::start(qintptr handle)
{
    m_handle = handle;
    m_ringWasOn = ringIsOn(handle);
    m_errorCount = errorCount(handle);
    return hasModemLines(handle);
}

PortEvents PlatformPortEvents::take()
{
    PortEvents events;
    if (m_handle < 0)
        return events;
    const bool ringOn = ringIsOn(m_handle);
    events.ring = ringOn && !m_ringWasOn;
    m_ringWasOn = ringOn;
    const long long count = errorCount(m_handle);
    events.lineErrors = static_cast<int>(qMax(0LL, count - m_errorCount));
    m_errorCount = count;
    return events;
}
