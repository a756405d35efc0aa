// How a window stands, whether its thread answers, restoring and bringing forward a
// window whose thread does nothing for a while, and whether a process runs above us.
#include "platform/win32/Win32Api.h"

#include <string>

#include "tests/e2e/desktop_check/Checks.h"
#include "tests/e2e/desktop_check/Report.h"
#include "tests/e2e/desktop_check/SelfProcess.h"
#include "tests/e2e/desktop_check/ShownWindows.h"

namespace veskaro::desktop_check {

using platform::Desktop;
using platform::WindowHandle;
using platform::WindowShow;

namespace {

std::string describe(WindowShow show) {
    switch (show) {
        case WindowShow::Gone:
            return "Gone";
        case WindowShow::Hidden:
            return "Hidden";
        case WindowShow::Minimised:
            return "Minimised";
        case WindowShow::Shown:
            return "Shown";
    }
    return "?";
}

WindowHandle handleOf(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// Polls, serving this thread's messages, until the condition holds or ms passed.
template <typename Condition>
bool within(DWORD ms, Condition condition) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > ms) return false;
        pump();
        Sleep(10);
    }
}

void checkOwnWindowShows(const Desktop& desktop) {
    check(desktop.windows.windowShow(0) == WindowShow::Gone, "windowShow of handle 0",
          describe(desktop.windows.windowShow(0)));
    HWND window = makeShownWindow(L"show states", 100);
    check(window != nullptr, "window for the show states created",
          "error " + std::to_string(GetLastError()));
    if (window == nullptr) return;
    const WindowHandle handle = handleOf(window);
    pump();
    check(desktop.windows.windowShow(handle) == WindowShow::Shown, "windowShow of a shown window",
          describe(desktop.windows.windowShow(handle)));
    ShowWindow(window, SW_MINIMIZE);
    pump();
    check(desktop.windows.windowShow(handle) == WindowShow::Minimised,
          "windowShow of a minimised window", describe(desktop.windows.windowShow(handle)));
    desktop.windows.restoreWindow(handle);
    bool restored =
        within(2000, [&] { return desktop.windows.windowShow(handle) == WindowShow::Shown; });
    check(restored, "restoreWindow restores a minimised window of this thread",
          describe(desktop.windows.windowShow(handle)));
    ShowWindow(window, SW_HIDE);
    check(desktop.windows.windowShow(handle) == WindowShow::Hidden, "windowShow of a hidden window",
          describe(desktop.windows.windowShow(handle)));
    check(desktop.windows.windowAnswers(handle, 100), "windowAnswers of a window of this thread",
          "false");
    DestroyWindow(window);
    check(desktop.windows.windowShow(handle) == WindowShow::Gone,
          "windowShow of a destroyed window", describe(desktop.windows.windowShow(handle)));
    check(!desktop.windows.windowAnswers(handle, 100), "windowAnswers of a destroyed window",
          "true");
    check(!desktop.windows.windowAnswers(0, 100), "windowAnswers of handle 0", "true");
}

// A client that is loading or slow: its thread sleeps without reading its queue.
void checkBusyThreadWindow(const Desktop& desktop) {
    OtherThreadWindow other;
    bool started = other.start(false);
    check(started, "window of another thread for the answers created", "");
    if (!started) return;
    const WindowHandle handle = handleOf(other.hwnd());
    check(desktop.windows.windowAnswers(handle, 100),
          "windowAnswers of another thread's window that reads its queue", "false");
    PostMessageW(other.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    check(within(2000, [&] { return desktop.windows.windowShow(handle) == WindowShow::Minimised; }),
          "another thread's window minimised", describe(desktop.windows.windowShow(handle)));

    other.beBusy(800);
    DWORD start = GetTickCount();
    const bool answered = desktop.windows.windowAnswers(handle, 100);
    DWORD spent = GetTickCount() - start;
    check(!answered && spent >= 80 && spent < 500,
          "windowAnswers: a sleeping thread's window does not answer within 100 ms",
          std::string(answered ? "answered" : "no answer") + " after " + std::to_string(spent) +
              " ms");
    start = GetTickCount();
    desktop.windows.restoreWindow(handle);
    spent = GetTickCount() - start;
    check(spent < 100, "restoreWindow does not wait for a sleeping thread",
          std::to_string(spent) + " ms");
    start = GetTickCount();
    desktop.windows.forceForegroundWindow(handle);
    spent = GetTickCount() - start;
    check(spent < 400, "forceForegroundWindow does not wait for a sleeping thread",
          std::to_string(spent) + " ms");

    bool answersAgain = within(3000, [&] { return desktop.windows.windowAnswers(handle, 500); });
    check(answersAgain, "windowAnswers once the thread reads its queue again", "no answer");
    check(within(3000, [&] { return desktop.windows.windowShow(handle) == WindowShow::Shown; }),
          "restoreWindow restores another thread's window once it reads its queue",
          describe(desktop.windows.windowShow(handle)));
    other.stop();
    check(desktop.windows.windowShow(handle) == WindowShow::Gone,
          "windowShow of another thread's window once it is destroyed",
          describe(desktop.windows.windowShow(handle)));
}

void checkRunsAbove(const Desktop& desktop) {
    check(!desktop.processes.runsAboveUs(GetCurrentProcessId()), "runsAboveUs of this process",
          "true");
    check(!desktop.processes.runsAboveUs(0), "runsAboveUs of process 0", "true");
    // Process ids are multiples of 4 far below this one.
    check(!desktop.processes.runsAboveUs(0x7FFFFFF0),
          "runsAboveUs of a process that does not exist", "true");
    auto child = startSelf(L"idle 5000");
    check(child.has_value(), "idle child started", "error " + std::to_string(GetLastError()));
    if (!child) return;
    check(!desktop.processes.runsAboveUs(child->id),
          "runsAboveUs of a child with this process's rights", "true");
    TerminateProcess(child->process, 0);
    awaitChild(*child, 5000);
}

}  // namespace

void checkWindowStates(const Desktop& desktop) {
    checkOwnWindowShows(desktop);
    checkBusyThreadWindow(desktop);
    checkRunsAbove(desktop);
}

}  // namespace veskaro::desktop_check
