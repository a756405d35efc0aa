// Calls run once after a delay on the UI thread: each is a timer of a hidden
// message-only window of that thread, so they run from whichever loop reads the queue,
// the main loop, a message box's or a menu's, or a dispatch of what is waiting.
#pragma once

#include "platform/win32/Win32Api.h"

#include <cstdint>
#include <functional>
#include <map>

namespace veskaro::ui::win32 {

class DelayedCalls {
public:
    DelayedCalls();  // on the UI thread
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // UI thread only. Runs call once, no sooner than ms from now; its timer is gone before
    // it runs, so the call may ask for another. Dropped when the window cannot be made.
    void after(uint32_t ms, std::function<void()> call);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void fire(UINT_PTR id);

    HWND window_ = nullptr;
    UINT_PTR lastId_ = 0;
    std::map<UINT_PTR, std::function<void()>> pending_;  // by timer id
};

}  // namespace veskaro::ui::win32
