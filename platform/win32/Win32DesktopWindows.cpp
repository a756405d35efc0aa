// Top-level windows, for real: the window list, monitors' work areas, the foreground
// window and whether a window answers.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopWindows.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

namespace {

constexpr int kMostClientWindows = 64;

// Long enough for a thread that reads its queue, short enough to keep the UI thread going.
constexpr DWORD kForegroundProbeMs = 50;

// Whether the window's thread handles a message within timeoutMs. SMTO_BLOCK: nothing
// sent to this thread runs meanwhile. Wine's SendMessageTimeout returns 0 also for an
// answer of 0, as WM_NULL's is, so only a timeout or a vanished window is no answer.
bool answers(HWND window, DWORD timeoutMs) {
    if (window == nullptr) return false;
    DWORD_PTR result = 0;
    SetLastError(ERROR_SUCCESS);
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs,
                            &result) != 0) {
        return true;
    }
    return GetLastError() != ERROR_TIMEOUT && IsWindow(window);
}

class Win32DesktopWindows final : public DesktopWindows {
public:
    WindowHandle findTopWindow(std::string_view className, std::string_view caption) override {
        auto wideClass = wideFromCodePage(kCp936, className);
        auto wideCaption = wideFromCodePage(kCp936, caption);
        if (!wideClass || !wideCaption) return 0;  // no window has a name that is not CP936
        HWND window = FindWindowExW(nullptr, nullptr, wideClass->c_str(), wideCaption->c_str());
        return reinterpret_cast<uintptr_t>(window);
    }

    void findTopWindows(std::string_view className, std::string_view caption,
                        std::vector<WindowHandle>& found) override {
        found.clear();
        auto wideClass = wideFromCodePage(kCp936, className);
        auto wideCaption = wideFromCodePage(kCp936, caption);
        if (!wideClass || !wideCaption) return;
        HWND after = nullptr;
        // A window list that changes under the walk could lead it round: it stops at a
        // bound no desktop of clients reaches.
        for (int i = 0; i < kMostClientWindows; ++i) {
            after = FindWindowExW(nullptr, after, wideClass->c_str(), wideCaption->c_str());
            if (after == nullptr) break;
            found.push_back(reinterpret_cast<uintptr_t>(after));
        }
    }

    ProcessId windowProcess(WindowHandle window) override {
        if (window == 0) return 0;
        DWORD process = 0;
        if (GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &process) == 0) return 0;
        return process;
    }

    std::optional<WindowRect> windowRect(WindowHandle window) override {
        if (window == 0) return std::nullopt;
        RECT rect{};
        if (!GetWindowRect(reinterpret_cast<HWND>(window), &rect)) return std::nullopt;
        return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    // The monitor Windows itself picks for the window: the one it overlaps most, or the
    // nearest; for a minimised window, the one it is restored to.
    std::optional<WindowRect> workArea(WindowHandle window) override {
        auto target = reinterpret_cast<HWND>(window);
        if (target == nullptr || !IsWindow(target)) return std::nullopt;
        HMONITOR monitor = MonitorFromWindow(target, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
        const RECT& work = info.rcWork;
        return WindowRect{work.left, work.top, work.right - work.left, work.bottom - work.top};
    }

    WindowHandle foregroundWindow() override {
        return reinterpret_cast<uintptr_t>(GetForegroundWindow());
    }

    void setForegroundWindow(WindowHandle window) override {
        SetForegroundWindow(reinterpret_cast<HWND>(window));
    }

    // The system lets a thread take the foreground when it shares the input state of the
    // foreground thread, so the two threads share it for the switch. Of the pair, the
    // one that does not own the window is the one attached and detached again: Wine
    // gives the detached thread a fresh input state and leaves the foreground with the
    // other one, so the window keeps the foreground only when its own thread stays.
    // A thread that does not answer is never attached to, and nothing here waits for the
    // window's thread: under Wine, raising or showing another thread's window sends to
    // that thread and waits, so only a window that answers is raised.
    void forceForegroundWindow(WindowHandle window) override {
        auto target = reinterpret_cast<HWND>(window);
        DWORD self = GetCurrentThreadId();
        HWND foregroundWindow = GetForegroundWindow();
        DWORD foreground = GetWindowThreadProcessId(foregroundWindow, nullptr);
        bool ownWindow = GetWindowThreadProcessId(target, nullptr) == self;
        DWORD from = ownWindow ? foreground : self;
        DWORD to = ownWindow ? self : foreground;
        bool attached = foreground != 0 && foreground != self &&
                        answers(foregroundWindow, kForegroundProbeMs) &&
                        AttachThreadInput(from, to, TRUE) != FALSE;
        if (IsIconic(target)) {
            if (ownWindow) {
                ShowWindow(target, SW_RESTORE);
            } else {
                ShowWindowAsync(target, SW_RESTORE);
            }
        }
        bool targetAnswers =
            target != nullptr && (ownWindow || (target == foregroundWindow && attached) ||
                                  answers(target, kForegroundProbeMs));
        if (targetAnswers) BringWindowToTop(target);
        SetForegroundWindow(target);
        if (attached) AttachThreadInput(from, to, FALSE);
    }

    WindowShow windowShow(WindowHandle window) override {
        auto target = reinterpret_cast<HWND>(window);
        if (target == nullptr || !IsWindow(target)) return WindowShow::Gone;
        if (!IsWindowVisible(target)) return WindowShow::Hidden;
        if (IsIconic(target)) return WindowShow::Minimised;
        return WindowShow::Shown;
    }

    // Asynchronous: the window's thread restores it when it next reads its queue.
    void restoreWindow(WindowHandle window) override {
        if (window != 0) ShowWindowAsync(reinterpret_cast<HWND>(window), SW_RESTORE);
    }

    bool windowAnswers(WindowHandle window, uint32_t timeoutMs) override {
        return answers(reinterpret_cast<HWND>(window), timeoutMs);
    }
};

}  // namespace

DesktopWindows& systemDesktopWindows() {
    static Win32DesktopWindows instance;
    return instance;
}

}  // namespace veskaro::platform
