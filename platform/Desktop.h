// The desktop as the client bridge sees it: process and module lists, reads of another
// process's memory, and top-level windows with their rectangles and the work areas of
// their monitors. The Win32 desktop is the product's; the simulated one (platform/sim)
// plays processes, windows and monitors in tests.
//
// Threads: an implementation keeps no state between calls that a caller can see, so
// calls may come from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veskaro::platform {

using ProcessId = uint32_t;      // 0: no process
using WindowHandle = uintptr_t;  // 0: no window

// A whole window, frame included, in screen pixels.
struct WindowRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct ProcessEntry {
    ProcessId id = 0;
    std::string exeName;  // CP936, as the snapshot names it
};

// A file's version, as its version resource gives it: major.minor.build.revision.
struct FileVersion {
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

struct ModuleEntry {
    std::string name;  // CP936, as the snapshot names it
    uint64_t base = 0;
};

// One system keyboard event: a virtual key down or up, scan code 0, no extra data.
struct KeyEvent {
    uint8_t virtualKey = 0;
    bool down = false;
};

// How a top-level window stands on the screen.
enum class WindowShow {
    Gone,       // the handle names no window
    Hidden,     // not visible (a client closed to the tray)
    Minimised,  // visible, minimised to the taskbar
    Shown,      // visible and not minimised
};

// Return false from a visitor to stop the walk.
using ProcessVisitor = std::function<bool(const ProcessEntry&)>;
using ModuleVisitor = std::function<bool(const ModuleEntry&)>;

class Desktop {
public:
    virtual ~Desktop() = default;

    // Takes a fresh process snapshot and walks it in its order; false when no snapshot
    // could be taken. The snapshot is closed before the call returns.
    virtual bool walkProcesses(const ProcessVisitor& visit) = 0;
    // The same for the modules of one process; process 0 lists the caller's own.
    virtual bool walkModules(ProcessId process, const ModuleVisitor& visit) = 0;

    // The file version of the first module named exactly moduleName in that process, read
    // from the version resource of the file it was loaded from; nullopt when there is no
    // such module or its file holds no readable version.
    virtual std::optional<FileVersion> moduleFileVersion(ProcessId process,
                                                         std::string_view moduleName) = 0;

    // Opens the process for reading only, reads count bytes at a 32-bit address, closes
    // it. True only when all count bytes were read; out is then filled.
    virtual bool readMemory(ProcessId process, uint32_t address, void* out, size_t count) = 0;

    // The first top-level window (shown or hidden) with this whole class and caption
    // (CP936), compared as Win32 compares them (letters without regard to case), or 0.
    virtual WindowHandle findTopWindow(std::string_view className, std::string_view caption) = 0;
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
    // Whether the process runs with more rights than this one (a program run as
    // administrator seen from one that is not): the system drops input injected into
    // its windows without telling the sender.
    virtual bool runsAboveUs(ProcessId process) = 0;

    // Puts the events into the system's input stream as one batch, as SendInput does;
    // the number it inserted, fewer than given when the system refused the rest (another
    // program's input was in the way, or a higher-integrity window is in front).
    virtual size_t injectKeys(std::span<const KeyEvent> events) = 0;
    // Posts a key-down message, and nothing else, to a window.
    virtual void postKeyDown(WindowHandle window, uint32_t virtualKey) = 0;
    // Whether the key is down on the keyboard now, whichever window has the focus.
    virtual bool keyHeld(uint8_t virtualKey) = 0;
};

// The platform's own desktop (Windows builds).
Desktop& systemDesktop();

}  // namespace veskaro::platform
