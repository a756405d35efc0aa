// A Desktop for tests: processes with an executable name, modules and readable memory
// ranges, top-level windows with a class, a caption and a rectangle, and monitors. Tests
// change it while the code under test runs (a process exits, a window moves) and read
// the counts of what the code asked for. Safe to use from several threads.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace veskaro::platform {

struct SimDesktopCalls {
    int processSnapshots = 0;
    int moduleSnapshots = 0;
    int processOpens = 0;  // every open is closed again before the call returns
    int memoryReads = 0;
    int versionReads = 0;
    int windowLookups = 0;
    int rectQueries = 0;
    int workAreaQueries = 0;
};

class SimDesktop final : public ProcessMemory, public DesktopWindows, public KeyInput {
public:
    // The three seams, all played by this one desktop.
    operator Desktop() { return {*this, *this, *this}; }

    bool walkProcesses(const ProcessVisitor& visit) override;
    bool walkModules(ProcessId process, const ModuleVisitor& visit) override;
    bool readMemory(ProcessId process, uint32_t address, void* out, size_t count) override;
    std::optional<FileVersion> moduleFileVersion(ProcessId process,
                                                 std::string_view moduleName) override;
    WindowHandle findTopWindow(std::string_view className, std::string_view caption) override;
    void findTopWindows(std::string_view className, std::string_view caption,
                        std::vector<WindowHandle>& found) override;
    ProcessId windowProcess(WindowHandle window) override;
    std::optional<WindowRect> windowRect(WindowHandle window) override;
    std::optional<WindowRect> workArea(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    void setForegroundWindow(WindowHandle window) override;
    void forceForegroundWindow(WindowHandle window) override;
    WindowShow windowShow(WindowHandle window) override;
    void restoreWindow(WindowHandle window) override;
    bool windowAnswers(WindowHandle window, uint32_t timeoutMs) override;
    bool runsAboveUs(ProcessId process) override;
    ProcessId ownProcess() override { return kOwnProcess; }
    // The id this desktop gives the process under test; windows of it are its own.
    static constexpr ProcessId kOwnProcess = 1;
    size_t injectKeys(std::span<const KeyEvent> events) override;
    void postKeyDown(WindowHandle window, uint32_t virtualKey) override;
    bool keyHeld(uint8_t virtualKey) override;

    // Processes, listed in the order they were added.
    void addProcess(ProcessId id, std::string exeName);
    void removeProcess(ProcessId id);
    // A module; its file carries the given version, or none that can be read.
    void addModule(ProcessId id, std::string name, uint64_t base,
                   std::optional<FileVersion> version = std::nullopt);
    // Changes the version of the process's modules of that name (a module loading).
    void setModuleVersion(ProcessId id, std::string_view name, std::optional<FileVersion> version);
    // Makes [address, address + size) readable, filled with zero bytes.
    void mapMemory(ProcessId id, uint32_t address, uint32_t size);
    // Writes into mapped memory; false when any byte of the range is not mapped.
    bool writeMemory(ProcessId id, uint32_t address, const void* bytes, size_t count);
    bool writeInt32(ProcessId id, uint32_t address, uint32_t value);
    // UTF-16LE units and one zero unit after them.
    bool writeUtf16(ProcessId id, uint32_t address, std::u16string_view text);
    // The process stays listed, but may not be opened for reading.
    void denyReads(ProcessId id, bool denied);
    // No snapshot can be taken while set.
    void failSnapshots(bool failing);

    // Windows, found in the order they were added, class and caption compared without
    // regard to the case of ASCII letters. Hidden windows are found too.
    // A window owned by process (0: by no process the desktop lists).
    WindowHandle addWindow(std::string className, std::string caption, WindowRect rect,
                           ProcessId process = 0);
    void moveWindow(WindowHandle window, WindowRect rect);
    void setCaption(WindowHandle window, std::string caption);
    void closeWindow(WindowHandle window);
    // A window hidden or minimised; restoreWindow shows a minimised one restored.
    void setWindowShow(WindowHandle window, WindowShow show);
    // The operator's finger on a key, or off it.
    void holdKey(uint8_t virtualKey, bool held);
    // A hung window's thread answers no ping until it is set answering again.
    void setHung(WindowHandle window, bool hung);
    // The pings a window's thread was sent, answered or not.
    int pings(WindowHandle window) const;
    // The process runs with more rights than the caller.
    void setElevated(ProcessId id, bool elevated);

    // Monitors, numbered from 0 in the order they were added; with none, no work area can
    // be read. A window's monitor is the one its rectangle overlaps most (the first of
    // equals), or the nearest when it overlaps none, as Windows picks it.
    size_t addMonitor(WindowRect bounds, WindowRect workArea);
    // The taskbar moved or the resolution changed.
    void setWorkArea(size_t monitor, WindowRect workArea);

    SimDesktopCalls calls() const;

    // Foreground switches: the next `plain` plain requests and the next `forced` forced
    // ones are refused (as Windows refuses a switch to a process that is not in front).
    void refuseForeground(int plain, int forced = 0);
    // The next `batches` key batches insert only their first `inserted` events, as
    // SendInput does when the system blocks the rest.
    void refuseKeys(size_t inserted, int batches = 1);
    // What reached the desktop, in order: "foreground W", "force W", "key 11 down" (each
    // key event inserted), "post W keydown 13", "restore W" (numbers in hex), and what a clipboard
    // sharing the log adds.
    std::vector<std::string> log() const;
    void addToLog(std::string entry);

private:
    struct Process {
        ProcessId id = 0;
        std::string exeName;
        std::vector<ModuleEntry> modules;
        std::vector<std::optional<FileVersion>> versions;  // one per module
        std::map<uint32_t, std::vector<uint8_t>> ranges;   // start -> bytes; never overlapping
        bool readsDenied = false;
        bool elevated = false;
    };
    struct Window {
        WindowHandle handle = 0;
        std::string className, caption;
        WindowRect rect;
        ProcessId process = 0;
        WindowShow show = WindowShow::Shown;
        bool hung = false;
        int pings = 0;
    };

    struct Monitor {
        WindowRect bounds, workArea;
    };

    Process* find(ProcessId id);
    // Copies [address, address + count) between out and the mapped ranges; false when
    // a byte is not mapped (nothing is copied then).
    bool copy(Process& process, uint32_t address, uint8_t* bytes, size_t count, bool toMemory);
    Window* findWindow(WindowHandle handle);

    mutable std::mutex mutex_;
    std::vector<Process> processes_;
    std::vector<Window> windows_;
    std::vector<Monitor> monitors_;
    WindowHandle nextHandle_ = 0x10010;
    bool snapshotsFail_ = false;
    SimDesktopCalls calls_;
    WindowHandle foreground_ = 0;
    int plainRefusals_ = 0, forcedRefusals_ = 0;
    size_t keysInserted_ = 0;
    int keyRefusals_ = 0;
    std::set<uint8_t> heldKeys_;
    std::vector<std::string> log_;
};

}  // namespace veskaro::platform
