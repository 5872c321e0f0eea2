#include "serial/PortDrain.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>
#include <thread>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <sys/ioctl.h>
#endif

namespace {

using namespace std::chrono_literals;

// Bytes still waiting in the driver's output queue: -1 when the device is gone, 0 when it cannot
// tell.
qint64 queuedOutput(QSerialPort& port)
{
#if defined(Q_OS_WIN)
    COMSTAT status{};
    DWORD errors = 0;
    if (!ClearCommError(reinterpret_cast<HANDLE>(port.handle()), &errors, &status))
        return -1;
    return static_cast<qint64>(status.cbOutQue);
#else
    int queued = 0;
    if (ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &queued) == 0)
        return queued;
    return errno == ENOTTY || errno == EINVAL ? 0 : -1;
#endif
}

// Long enough for the queued bytes to leave at the port's speed (ten bits a byte), but short
// enough to notice CTS rising soon.
std::chrono::milliseconds pollPause(qint64 queued, qint32 bitsPerSecond)
{
    const qint64 needed = queued * 10 * 1000 / std::max<qint32>(bitsPerSecond, 1);
    return std::chrono::milliseconds(std::clamp<qint64>(needed, 1, 20));
}

} // namespace

PortDrain::Outcome PlatformPortDrain::drain(QSerialPort& port, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    for (;;) {
        const qint64 queued = queuedOutput(port);
        if (queued < 0)
            return Outcome::Failed;
        if (queued == 0)
            return Outcome::Drained;
        if (deadline.hasExpired())
            return Outcome::TimedOut;
        const auto pause = std::min(pollPause(queued, port.baudRate()),
                                    std::chrono::milliseconds(deadline.remainingTime()));
        std::this_thread::sleep_for(pause);
    }
}

void PlatformPortDrain::discard(QSerialPort& port)
{
    port.clear(QSerialPort::Output);
}
