// Top-level windows as the client bridge sees them: lookup, their processes, rectangles
// and the work areas of their monitors, how they stand, the foreground, and whether a
// window's thread answers. The Win32 implementation is the product's (platform/win32);
// the simulated desktop (platform/sim) plays windows and monitors in tests.
//
// Threads: an implementation keeps no state between calls that a caller can see, so
// calls may come from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ProcessMemory.h"

namespace veskaro::platform {

using WindowHandle = uintptr_t;  // 0: no window

// A whole window, frame included, in screen pixels.
struct WindowRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// How a top-level window stands on the screen.
enum class WindowShow {
    Gone,       // the handle names no window
    Hidden,     // not visible (a client closed to the tray)
    Minimised,  // visible, minimised to the taskbar
    Shown,      // visible and not minimised
};

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    // The first top-level window (shown or hidden) with this whole class and caption
    // (CP936), compared as Win32 compares them (letters without regard to case), or 0.
    virtual WindowHandle findTopWindow(std::string_view className, std::string_view caption) = 0;
    // Every such window, shown or hidden, into found (emptied first, its room kept: the
    // tick asks every half second), in the order findTopWindow meets them (the first is
    // the one it gives).
    virtual void findTopWindows(std::string_view className, std::string_view caption,
                                std::vector<WindowHandle>& found) = 0;
    // The process that owns the window; 0 when the handle names no window.
    virtual ProcessId windowProcess(WindowHandle window) = 0;
    // The window's rectangle; nullopt when the handle names no window.
    virtual std::optional<WindowRect> windowRect(WindowHandle window) = 0;
    // The work area (the screen less the taskbar and other docked bars) of the monitor
    // the window is on, or nearest to when it is on none, in screen pixels; nullopt when
    // the handle names no window or the monitor cannot be read.
    virtual std::optional<WindowRect> workArea(WindowHandle window) = 0;

    // The foreground window, or 0.
    virtual WindowHandle foregroundWindow() = 0;
    // Asks for window to become the foreground window, as SetForegroundWindow does.
    virtual void setForegroundWindow(WindowHandle window) = 0;
    // The same, with this thread's input attached to the foreground window's thread
    // while it asks (the system grants the switch to a thread that shares the input of
    // the foreground one); detached again before it returns. Never attaches to a
    // thread that does not answer, nor waits for the window's own thread.
    virtual void forceForegroundWindow(WindowHandle window) = 0;
    // How the window stands; Gone for no window.
    virtual WindowShow windowShow(WindowHandle window) = 0;
    // Asks a minimised window to show restored, without waiting for its thread.
    virtual void restoreWindow(WindowHandle window) = 0;
    // Whether the window's thread answers a message within timeoutMs; a hung thread
    // does not. Waits at most that long and dispatches nothing meanwhile.
    virtual bool windowAnswers(WindowHandle window, uint32_t timeoutMs) = 0;
};

// The platform's own (Windows builds).
DesktopWindows& systemDesktopWindows();

}  // namespace veskaro::platform
