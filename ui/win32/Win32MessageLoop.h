// The UI thread's message loop, with Esc and Enter taken by the key filter first.
#pragma once

#include "ui/win32/Win32KeyFilter.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class MessageLoop {
public:
    MessageLoop(const WindowRegistry& windows, KeyFilter& keys) : windows_(windows), keys_(keys) {}
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Runs until the last loaded window is gone; at once when none is loaded.
    int run();
    // Dispatches the messages waiting now; for waits on the UI thread that must keep
    // handlers and ticks going. A quit request stays queued for run().
    void dispatchPending();

private:
    const WindowRegistry& windows_;
    KeyFilter& keys_;
};

}  // namespace veskaro::ui::win32
