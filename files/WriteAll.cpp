/*
 * Writes a whole buffer to a descriptor, carrying on after partial writes and interruptions.
 */
#include "files/WriteAll.h"

#include "common/SystemError.h"
#include "files/StopAwareWait.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const auto count =
            ::write(fd, bytes.data() + written, static_cast<unsigned>(bytes.size() - written));
#ifndef Q_OS_WIN
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Waits for room instead of spinning; a stop signal leaves from here as StopRequested.
            waitUntilReady(fd, POLLOUT);
            continue;
        }
#endif
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 would repeat forever, so it ends as ENOSPC.
        if (count <= 0)
            return count < 0 ? writeErrorNumber() : ENOSPC;
        written += count;
    }
    return 0;
}
