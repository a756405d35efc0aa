#include "ui/win32/Win32DelayedCalls.h"

#include <utility>

namespace veskaro::ui::win32 {

namespace {

constexpr wchar_t kClass[] = L"VeskaroDelayedCalls";

}  // namespace

DelayedCalls::DelayedCalls() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

// The window takes its timers with it: calls still waiting never run.
DelayedCalls::~DelayedCalls() {
    if (window_ != nullptr) DestroyWindow(window_);
}

void DelayedCalls::after(uint32_t ms, std::function<void()> call) {
    if (window_ == nullptr || !call) return;
    // Ids are the window's own, never 0, and never one still waiting.
    do {
        ++lastId_;
    } while (lastId_ == 0 || pending_.count(lastId_) != 0);
    const UINT_PTR id = lastId_;
    // SetTimer raises a delay below USER_TIMER_MINIMUM to it: "no sooner" still holds.
    if (SetTimer(window_, id, ms, nullptr) == 0) return;
    pending_.emplace(id, std::move(call));
}

void DelayedCalls::fire(UINT_PTR id) {
    KillTimer(window_, id);
    auto found = pending_.find(id);
    if (found == pending_.end()) return;
    std::function<void()> call = std::move(found->second);
    pending_.erase(found);
    call();
}

LRESULT CALLBACK DelayedCalls::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        auto* self = reinterpret_cast<DelayedCalls*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) self->fire(wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace veskaro::ui::win32
