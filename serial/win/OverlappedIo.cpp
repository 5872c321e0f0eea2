/*
 * Runs the life of one overlapped request, from its event and notifier to the taking or cancelling
 * of its outcome.
 */
#include "serial/win/OverlappedIo.h"

OverlappedIo::OverlappedIo()
    : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_notifier.setHandle(m_event);
    m_notifier.setEnabled(false);
}

OverlappedIo::~OverlappedIo()
{
    // The notifier must stop waiting on the event before its handle is closed.
    m_notifier.setEnabled(false);
    if (m_event)
        CloseHandle(m_event);
}

std::optional<OverlappedIo::Outcome> OverlappedIo::finish(HANDLE file)
{
    if (!m_pending) {
        ResetEvent(m_event); // an end already taken, seen again
        return std::nullopt;
    }
    Outcome outcome;
    if (!GetOverlappedResult(file, &m_overlapped, &outcome.bytes, FALSE)) {
        outcome.error = GetLastError();
        if (outcome.error == ERROR_IO_INCOMPLETE)
            return std::nullopt;
    }
    m_pending = false;
    ResetEvent(m_event);
    return outcome;
}

void OverlappedIo::cancel(HANDLE file)
{
    if (!m_pending)
        return;
    CancelIoEx(file, &m_overlapped); // fails when the request has just ended: no matter
    DWORD bytes = 0;
    // Cancelling only asks; until this wait returns, the system may still use the buffer and the
    // OVERLAPPED.
    GetOverlappedResult(file, &m_overlapped, &bytes, TRUE);
    m_pending = false;
    ResetEvent(m_event);
}
