// Runs calls on the UI thread for other threads: a hidden message-only window made on the
// UI thread receives each call by SendMessageW, so the caller returns only once the
// call has run there.
#pragma once

#include "platform/win32/Win32Api.h"

#include <functional>

namespace veskaro::ui::win32 {

class Marshal {
public:
    Marshal();  // on the UI thread
    ~Marshal();
    Marshal(const Marshal&) = delete;
    Marshal& operator=(const Marshal&) = delete;

    bool onUiThread() const { return GetCurrentThreadId() == uiThread_; }
    // Runs call now when on the UI thread, else there, waiting for it. False when the
    // UI thread's window could not be made.
    bool run(const std::function<void()>& call) const;
    // On the UI thread, while it waits: runs the calls other threads are waiting on.
    static void serviceWaitingCallers();

private:
    DWORD uiThread_;
    HWND window_ = nullptr;
};

}  // namespace veskaro::ui::win32
