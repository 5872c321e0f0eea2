#include "serial/PortDrain.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <thread>

#if !defined(Q_OS_WIN)
#include <cerrno>
#include <sys/ioctl.h>
#endif

namespace {

using namespace std::chrono_literals;

#if defined(Q_OS_WIN)
// Windows ends a write request only once the driver has sent its bytes, so the device's own count
// is the driver's queue. Asking the driver (ClearCommError) would also clear the line errors that
// the port events count.
qint64 queuedOutput(SerialDevice& port)
{
    return port.isOpen() ? port.bytesToWrite() : -1;
}

void awaitOutput(SerialDevice& port, std::chrono::milliseconds pause)
{
    port.waitForBytesWritten(static_cast<int>(pause.count()));
}
#else
// Bytes still waiting in the driver's output queue: -1 when the device is gone, 0 when it cannot
// tell.
qint64 queuedOutput(SerialDevice& port)
{
    int queued = 0;
    if (ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &queued) == 0)
        return queued;
    return errno == ENOTTY || errno == EINVAL ? 0 : -1;
}

void awaitOutput(SerialDevice&, std::chrono::milliseconds pause)
{
    std::this_thread::sleep_for(pause);
}
#endif

// Long enough for the queued bytes to leave at the port's speed (ten bits a byte), but short
// enough to notice CTS rising soon.
std::chrono::milliseconds pollPause(qint64 queued, qint32 bitsPerSecond)
{
    const qint64 needed = queued * 10 * 1000 / std::max<qint32>(bitsPerSecond, 1);
    return std::chrono::milliseconds(std::clamp<qint64>(needed, 1, 20));
}

} // namespace

PortDrain::Outcome PlatformPortDrain::drain(SerialDevice& port, std::chrono::milliseconds limit)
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
        awaitOutput(port, std::min(pollPause(queued, port.baudRate()),
                                   std::chrono::milliseconds(deadline.remainingTime())));
    }
}

void PlatformPortDrain::discard(SerialDevice& port)
{
    port.clear(SerialDevice::Output);
}
