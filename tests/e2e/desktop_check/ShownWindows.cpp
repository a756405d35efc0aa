#include "tests/e2e/desktop_check/ShownWindows.h"

namespace veskaro::desktop_check {

namespace {

constexpr wchar_t kShownClass[] = L"VeskaroShown";
constexpr UINT kBusyMessage = WM_APP + 7;  // posted to the thread; wParam: milliseconds

}  // namespace

HWND makeShownWindow(const wchar_t* caption, int x) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kShownClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExW(0, kShownClass, caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 100, 240,
                           160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

bool pumpUntil(HANDLE handle, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, ms - spent, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) return true;
        pump();
    }
}

DWORD WINAPI OtherThreadWindow::main(void* param) {
    auto* me = static_cast<OtherThreadWindow*>(param);
    me->hwnd_ = makeShownWindow(L"other thread", 700);
    if (me->hwnd_ != nullptr && me->takeForeground_) SetForegroundWindow(me->hwnd_);
    SetEvent(me->ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kBusyMessage) {
            SetEvent(me->busyBegun_);
            Sleep(static_cast<DWORD>(msg.wParam));
            continue;
        }
        DispatchMessageW(&msg);
    }
    if (me->hwnd_ != nullptr) DestroyWindow(me->hwnd_);
    return 0;
}

bool OtherThreadWindow::start(bool takeForeground) {
    takeForeground_ = takeForeground;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    busyBegun_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, main, this, 0, &threadId_);
    return thread_ != nullptr && WaitForSingleObject(ready_, 5000) == WAIT_OBJECT_0 &&
           hwnd_ != nullptr;
}

void OtherThreadWindow::beBusy(DWORD ms) {
    PostThreadMessageW(threadId_, kBusyMessage, ms, 0);
    WaitForSingleObject(busyBegun_, 5000);
}

void OtherThreadWindow::stop() {
    if (thread_ == nullptr) return;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    CloseHandle(ready_);
    CloseHandle(busyBegun_);
    thread_ = nullptr;
}

}  // namespace veskaro::desktop_check
