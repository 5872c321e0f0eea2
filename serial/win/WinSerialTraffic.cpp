// The bytes through an open port: one read always under way, ending as bytes come; writes handed
// to the driver one request at a time.
#include "serial/win/WinSerialDevice.h"

#include "serial/win/WinSerialIo.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kReadChunk = 4096;

// A read that runs out of time ends with what came, no failure; Wine reports it as one when
// another request on the port is cancelled.
bool ranOutOfTime(DWORD error)
{
    return error == ERROR_TIMEOUT || error == ERROR_SEM_TIMEOUT || error == WAIT_TIMEOUT;
}

} // namespace

void WinSerialDevice::startReading()
{
    if (!m_io->isOpen() || m_io->reading.pending())
        return;
    const qint64 room = m_readLimit > 0 ? m_readLimit - m_received.size() : kReadChunk;
    if (room <= 0) {
        m_inputPaused = true; // the owner reads first; meanwhile the driver keeps the rest
        return;
    }
    m_readChunk.resize(qsizetype(std::min(room, kReadChunk)));
    const DWORD refused = m_io->reading.issue([this](OVERLAPPED* overlapped) {
        return ReadFile(m_io->file, m_readChunk.data(), DWORD(m_readChunk.size()), nullptr,
                        overlapped);
    });
    if (refused != ERROR_SUCCESS)
        fail(refused, ReadError);
}

void WinSerialDevice::onReadDone()
{
    const std::optional<OverlappedIo::Outcome> outcome = m_io->reading.finish(m_io->file);
    if (!outcome)
        return;
    if (outcome->error != ERROR_SUCCESS && !ranOutOfTime(outcome->error)) {
        fail(outcome->error, ReadError); // on a device that went away, the read fails first
        return;
    }
    m_received.append(m_readChunk.constData(), qsizetype(outcome->bytes));
    startReading();
    if (outcome->bytes > 0)
        emit readyRead();
}

void WinSerialDevice::resumeInput()
{
    if (!std::exchange(m_inputPaused, false))
        return;
    // Later, not inside the owner's read that made room.
    QMetaObject::invokeMethod(this, &WinSerialDevice::startReading, Qt::QueuedConnection);
}

qint64 WinSerialDevice::readData(char* data, qint64 maxSize)
{
    const qsizetype count = qsizetype(std::min<qint64>(maxSize, m_received.size()));
    std::memcpy(data, m_received.constData(), size_t(count));
    m_received.remove(0, count);
    if (m_inputPaused && (m_readLimit <= 0 || m_received.size() < m_readLimit))
        resumeInput();
    return count;
}

qint64 WinSerialDevice::writeData(const char* data, qint64 size)
{
    m_unsent.append(data, qsizetype(size));
    startWriting();
    return size;
}

void WinSerialDevice::startWriting()
{
    if (!m_io->isOpen() || m_io->writing.pending() || m_unsent.isEmpty())
        return;
    m_writeChunk = std::exchange(m_unsent, QByteArray());
    const DWORD refused = m_io->writing.issue([this](OVERLAPPED* overlapped) {
        return WriteFile(m_io->file, m_writeChunk.constData(), DWORD(m_writeChunk.size()), nullptr,
                         overlapped);
    });
    if (refused != ERROR_SUCCESS) {
        m_writeChunk.clear();
        fail(refused, WriteError);
    }
}

void WinSerialDevice::onWriteDone()
{
    if (const std::optional<OverlappedIo::Outcome> outcome = m_io->writing.finish(m_io->file))
        takeWritten(outcome->error, outcome->bytes);
}

bool WinSerialDevice::takeWritten(unsigned long error, unsigned long bytes)
{
    const QByteArray chunk = std::exchange(m_writeChunk, QByteArray());
    if (error != ERROR_SUCCESS) {
        fail(error, WriteError);
        return false;
    }
    if (bytes < DWORD(chunk.size())) // ended early: the rest goes first next time
        m_unsent.prepend(chunk.sliced(qsizetype(bytes)));
    if (bytes > 0)
        emit bytesWritten(qint64(bytes));
    startWriting();
    return true;
}

// Waits for the write under way to end, reading meanwhile so that no reply waits in the driver.
bool WinSerialDevice::waitForBytesWritten(int msecs)
{
    startWriting();
    if (!m_io->writing.pending())
        return false;
    const QDeadlineTimer deadline(msecs);
    const std::array<HANDLE, 2> events{m_io->writing.event(), m_io->reading.event()};
    for (;;) {
        const DWORD waited = WaitForMultipleObjects(DWORD(events.size()), events.data(), FALSE,
                                                    DWORD(deadline.remainingTime()));
        if (waited == WAIT_TIMEOUT) {
            setError(TimeoutError);
            return false;
        }
        if (waited == WAIT_OBJECT_0) {
            const std::optional<OverlappedIo::Outcome> outcome = m_io->writing.finish(m_io->file);
            if (outcome)
                return takeWritten(outcome->error, outcome->bytes);
        } else if (waited == WAIT_OBJECT_0 + 1) {
            onReadDone();
        } else {
            fail(GetLastError(), UnknownError);
            return false;
        }
        if (!m_io->isOpen())
            return false;
    }
}
