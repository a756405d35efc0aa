// Shown top-level windows for the foreground, show-state and answer checks: of this
// thread, or of a second thread that runs its own message loop and can be told to do
// nothing for a while, as a busy client does.
#pragma once

#include "platform/win32/Win32Api.h"

namespace veskaro::desktop_check {

// Registers the class once; a visible overlapped window at x, 100, 240 x 160.
HWND makeShownWindow(const wchar_t* caption, int x);
// Dispatches what this thread's queue holds now.
void pump();
// Dispatches this thread's messages until the handle is signalled or ms passed; true
// when it was signalled.
bool pumpUntil(HANDLE handle, DWORD ms);

class OtherThreadWindow {
public:
    OtherThreadWindow() = default;
    ~OtherThreadWindow() { stop(); }
    OtherThreadWindow(const OtherThreadWindow&) = delete;
    OtherThreadWindow& operator=(const OtherThreadWindow&) = delete;

    // Makes the window on a new thread (and gives it the foreground when told); true once
    // it is there.
    bool start(bool takeForeground = true);
    // The thread sleeps for ms without reading its queue; returns once it has begun.
    void beBusy(DWORD ms);
    void stop();
    HWND hwnd() const { return hwnd_; }

private:
    static DWORD WINAPI main(void* self);

    HANDLE ready_ = nullptr;
    HANDLE busyBegun_ = nullptr;
    HANDLE thread_ = nullptr;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    bool takeForeground_ = true;
};

}  // namespace veskaro::desktop_check
