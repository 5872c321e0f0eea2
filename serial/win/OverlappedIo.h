#pragma once

#include <QWinEventNotifier>

#include <optional>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// One overlapped request at a time on a file: its OVERLAPPED, the manual-reset event the system
// sets when the request ends, and a notifier that tells the event loop so. A request's outcome is
// taken once; after that, and while no request is under way, the event is kept clear, so that
// neither the notifier nor a wait on the event sees an end twice.
class OverlappedIo {
public:
    struct Outcome {
        DWORD error = ERROR_SUCCESS; // why the request failed, ERROR_SUCCESS when it did not
        DWORD bytes = 0;
    };

    OverlappedIo();
    ~OverlappedIo();
    OverlappedIo(const OverlappedIo&) = delete;
    OverlappedIo& operator=(const OverlappedIo&) = delete;

    QWinEventNotifier& notifier() { return m_notifier; }
    HANDLE event() const { return m_event; }
    bool pending() const { return m_pending; }

    // Makes a request through `call` (ReadFile, WriteFile, WaitCommEvent), which gets this
    // OVERLAPPED. ERROR_SUCCESS when the request is under way or already done; otherwise why it
    // did not start.
    template <typename Call> DWORD issue(Call call)
    {
        m_overlapped = OVERLAPPED{};
        m_overlapped.hEvent = m_event;
        if (call(&m_overlapped) || GetLastError() == ERROR_IO_PENDING) {
            m_pending = true;
            return ERROR_SUCCESS;
        }
        return GetLastError();
    }

    // The outcome of the request once it has ended; nothing while it is still under way or when
    // there is none.
    std::optional<Outcome> finish(HANDLE file);
    // Ends the request under way, if any, and waits until the system has let go of its buffer.
    void cancel(HANDLE file);

private:
    HANDLE m_event = nullptr;
    QWinEventNotifier m_notifier;
    OVERLAPPED m_overlapped{};
    bool m_pending = false;
};
