/*
 * Runs a hidden window and its message loop on a separate thread, so the session's end is heard
 * even while the thread that made the watch is busy. The window finds its watch through its user
 * data.
 */
#include "common/SessionEndWatch.h"

#include <future>

#include <windows.h>

namespace {

constexpr wchar_t kWindowClass[] = L"QuilmarSessionEndWatch";

LRESULT CALLBACK watchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* watch = reinterpret_cast<SessionEndWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // wParam is zero when the session goes on after all; the watch is null for messages that
        // come before WM_NCCREATE.
        if (wParam && watch)
            watch->sessionEnds();
        return 0;
    // WM_CLOSE reaches DefWindowProcW, which destroys the window; the quit message posted here
    // then ends the loop in run, and the destructor's join can return.
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

SessionEndWatch::SessionEndWatch(Handler onEnd, QObject* parent)
    : QObject(parent)
    , m_onEnd(onEnd)
{
    std::promise<void> made;
    std::future<void> window = made.get_future();
    m_thread = std::thread([this, made = std::move(made)]() mutable { run(made); });
    window.wait();
}

// A session that ends has the thread waiting in the handler for the program's end: it is left
// to it.
SessionEndWatch::~SessionEndWatch()
{
    if (void* window = m_window.load())
        PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
    if (m_ending)
        m_thread.detach();
    else
        m_thread.join();
}

void SessionEndWatch::sessionEnds()
{
    // Set before the handler, which may not return, so that a destructor running meanwhile
    // detaches instead of joining.
    m_ending = true;
    m_onEnd();
}

void SessionEndWatch::run(std::promise<void>& made)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = watchProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass); // a second watch finds it registered
    // Top-level, never shown: a message-only window would not be asked.
    const HWND window = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                        nullptr, instance, this);
    m_window = window;
    // Released even when no window was made, or the constructor would wait forever.
    made.set_value();
    if (!window)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}
