#include "ui/win32/Win32Marshal.h"

namespace veskaro::ui::win32 {

namespace {

constexpr const wchar_t* kClass = L"VeskaroMarshal";
constexpr UINT kMsgRun = WM_APP + 0x40;

LRESULT CALLBACK marshalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kMsgRun) {
        (*reinterpret_cast<const std::function<void()>*>(lp))();
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

Marshal::Marshal() : uiThread_(GetCurrentThreadId()) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = marshalProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
}

Marshal::~Marshal() {
    if (window_ != nullptr) DestroyWindow(window_);
}

bool Marshal::run(const std::function<void()>& call) const {
    if (onUiThread()) {
        call();
        return true;
    }
    if (window_ == nullptr) return false;
    return SendMessageW(window_, kMsgRun, 0, reinterpret_cast<LPARAM>(&call)) == 1;
}

// Looking at the queue delivers the messages other threads have sent, and only those:
// the handlers of posted input do not run inside the wait.
void Marshal::serviceWaitingCallers() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace veskaro::ui::win32
