#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Cp936.h"

namespace veskaro::platform {

// Visitors run on a copy, without the mutex held, so that they may call back in.
bool SimDesktop::walkProcesses(const ProcessVisitor& visit) {
    std::vector<ProcessEntry> entries;
    {
        std::lock_guard lock(mutex_);
        ++calls_.processSnapshots;
        if (snapshotsFail_) return false;
        for (const auto& p : processes_) entries.push_back({p.id, p.exeName});
    }
    for (const auto& e : entries) {
        if (!visit(e)) break;
    }
    return true;
}

// Process 0 stands for the caller's own process, which holds none of the modules a test
// plays; an id that names no process gives no snapshot.
bool SimDesktop::walkModules(ProcessId process, const ModuleVisitor& visit) {
    std::vector<ModuleEntry> entries;
    {
        std::lock_guard lock(mutex_);
        ++calls_.moduleSnapshots;
        if (snapshotsFail_) return false;
        if (process != 0) {
            Process* p = find(process);
            if (!p) return false;
            entries = p->modules;
        }
    }
    for (const auto& e : entries) {
        if (!visit(e)) break;
    }
    return true;
}

bool SimDesktop::readMemory(ProcessId process, uint32_t address, void* out, size_t count) {
    std::lock_guard lock(mutex_);
    Process* p = find(process);
    if (!p || p->readsDenied) return false;
    ++calls_.processOpens;
    ++calls_.memoryReads;
    return copy(*p, address, static_cast<uint8_t*>(out), count, false);
}

std::optional<FileVersion> SimDesktop::moduleFileVersion(ProcessId process,
                                                         std::string_view moduleName) {
    std::lock_guard lock(mutex_);
    ++calls_.versionReads;
    Process* p = find(process);
    if (!p || snapshotsFail_) return std::nullopt;
    for (size_t i = 0; i < p->modules.size(); ++i) {
        if (p->modules[i].name == moduleName) return p->versions[i];
    }
    return std::nullopt;
}

WindowHandle SimDesktop::findTopWindow(std::string_view className, std::string_view caption) {
    std::lock_guard lock(mutex_);
    ++calls_.windowLookups;
    for (const auto& w : windows_) {
        // As Win32 compares them: without regard to the case of letters.
        if (equalsIgnoringCase(w.className, className) && equalsIgnoringCase(w.caption, caption)) {
            return w.handle;
        }
    }
    return 0;
}

void SimDesktop::findTopWindows(std::string_view className, std::string_view caption,
                                std::vector<WindowHandle>& found) {
    std::lock_guard lock(mutex_);
    ++calls_.windowLookups;
    found.clear();
    for (const auto& w : windows_) {
        if (equalsIgnoringCase(w.className, className) && equalsIgnoringCase(w.caption, caption))
            found.push_back(w.handle);
    }
}

ProcessId SimDesktop::windowProcess(WindowHandle window) {
    std::lock_guard lock(mutex_);
    if (Window* w = findWindow(window)) return w->process;
    return 0;
}

std::optional<WindowRect> SimDesktop::windowRect(WindowHandle window) {
    std::lock_guard lock(mutex_);
    ++calls_.rectQueries;
    if (Window* w = findWindow(window)) return w->rect;
    return std::nullopt;
}

namespace {

// Pixels two rectangles share along one axis, or minus the gap between them.
int64_t overlapAlong(int64_t start1, int64_t length1, int64_t start2, int64_t length2) {
    return std::min(start1 + length1, start2 + length2) - std::max(start1, start2);
}

}  // namespace

std::optional<WindowRect> SimDesktop::workArea(WindowHandle window) {
    std::lock_guard lock(mutex_);
    ++calls_.workAreaQueries;
    const Window* w = findWindow(window);
    if (!w || monitors_.empty()) return std::nullopt;
    // Overlapping monitors rank by the area shared, the others after them by distance.
    auto rank = [&w](const Monitor& m) {
        const int64_t x = overlapAlong(w->rect.left, w->rect.width, m.bounds.left, m.bounds.width);
        const int64_t y = overlapAlong(w->rect.top, w->rect.height, m.bounds.top, m.bounds.height);
        if (x > 0 && y > 0) return x * y;
        const int64_t dx = std::max<int64_t>(0, -x), dy = std::max<int64_t>(0, -y);
        return -(dx * dx + dy * dy) - 1;
    };
    const Monitor* best = &monitors_.front();
    for (const Monitor& m : monitors_) {
        if (rank(m) > rank(*best)) best = &m;
    }
    return best->workArea;
}

size_t SimDesktop::addMonitor(WindowRect bounds, WindowRect workArea) {
    std::lock_guard lock(mutex_);
    monitors_.push_back({bounds, workArea});
    return monitors_.size() - 1;
}

void SimDesktop::setWorkArea(size_t monitor, WindowRect workArea) {
    std::lock_guard lock(mutex_);
    if (monitor < monitors_.size()) monitors_[monitor].workArea = workArea;
}

void SimDesktop::addProcess(ProcessId id, std::string exeName) {
    std::lock_guard lock(mutex_);
    processes_.push_back({id, std::move(exeName), {}, {}, {}, false});
}

void SimDesktop::removeProcess(ProcessId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(processes_, [id](const Process& p) { return p.id == id; });
}

void SimDesktop::addModule(ProcessId id, std::string name, uint64_t base,
                           std::optional<FileVersion> version) {
    std::lock_guard lock(mutex_);
    if (Process* p = find(id)) {
        p->modules.push_back({std::move(name), base});
        p->versions.push_back(version);
    }
}

void SimDesktop::setModuleVersion(ProcessId id, std::string_view name,
                                  std::optional<FileVersion> version) {
    std::lock_guard lock(mutex_);
    Process* p = find(id);
    if (!p) return;
    for (size_t i = 0; i < p->modules.size(); ++i) {
        if (p->modules[i].name == name) p->versions[i] = version;
    }
}

void SimDesktop::mapMemory(ProcessId id, uint32_t address, uint32_t size) {
    std::lock_guard lock(mutex_);
    Process* p = find(id);
    if (!p || size == 0) return;
    // Merge with every range it touches, so that ranges never overlap.
    uint64_t start = address, end = uint64_t{address} + size;
    std::vector<uint8_t> merged;
    for (auto it = p->ranges.begin(); it != p->ranges.end();) {
        uint64_t s = it->first, e = s + it->second.size();
        if (e < start || s > end) {
            ++it;
            continue;
        }
        uint64_t newStart = std::min(start, s), newEnd = std::max(end, e);
        std::vector<uint8_t> bytes(newEnd - newStart, 0);
        std::copy(merged.begin(), merged.end(), bytes.begin() + (start - newStart));
        std::copy(it->second.begin(), it->second.end(), bytes.begin() + (s - newStart));
        merged = std::move(bytes);
        start = newStart;
        end = newEnd;
        it = p->ranges.erase(it);
    }
    if (merged.empty()) merged.assign(end - start, 0);
    p->ranges[static_cast<uint32_t>(start)] = std::move(merged);
}

bool SimDesktop::writeMemory(ProcessId id, uint32_t address, const void* bytes, size_t count) {
    std::lock_guard lock(mutex_);
    Process* p = find(id);
    return p && copy(*p, address, static_cast<uint8_t*>(const_cast<void*>(bytes)), count, true);
}

bool SimDesktop::writeInt32(ProcessId id, uint32_t address, uint32_t value) {
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return writeMemory(id, address, bytes, sizeof bytes);
}

bool SimDesktop::writeUtf16(ProcessId id, uint32_t address, std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return writeMemory(id, address, bytes.data(), bytes.size());
}

void SimDesktop::denyReads(ProcessId id, bool denied) {
    std::lock_guard lock(mutex_);
    if (Process* p = find(id)) p->readsDenied = denied;
}

void SimDesktop::failSnapshots(bool failing) {
    std::lock_guard lock(mutex_);
    snapshotsFail_ = failing;
}

WindowHandle SimDesktop::addWindow(std::string className, std::string caption, WindowRect rect,
                                   ProcessId process) {
    std::lock_guard lock(mutex_);
    WindowHandle handle = nextHandle_;
    nextHandle_ += 0x10;
    windows_.push_back({handle, std::move(className), std::move(caption), rect, process});
    return handle;
}

void SimDesktop::moveWindow(WindowHandle window, WindowRect rect) {
    std::lock_guard lock(mutex_);
    if (Window* w = findWindow(window)) w->rect = rect;
}

void SimDesktop::setCaption(WindowHandle window, std::string caption) {
    std::lock_guard lock(mutex_);
    if (Window* w = findWindow(window)) w->caption = std::move(caption);
}

void SimDesktop::closeWindow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    std::erase_if(windows_, [window](const Window& w) { return w.handle == window; });
}

void SimDesktop::setWindowShow(WindowHandle window, WindowShow show) {
    std::lock_guard lock(mutex_);
    if (Window* w = findWindow(window)) w->show = show;
}

void SimDesktop::setHung(WindowHandle window, bool hung) {
    std::lock_guard lock(mutex_);
    if (Window* w = findWindow(window)) w->hung = hung;
}

int SimDesktop::pings(WindowHandle window) const {
    std::lock_guard lock(mutex_);
    for (const Window& w : windows_) {
        if (w.handle == window) return w.pings;
    }
    return 0;
}

void SimDesktop::setElevated(ProcessId id, bool elevated) {
    std::lock_guard lock(mutex_);
    if (Process* p = find(id)) p->elevated = elevated;
}

WindowShow SimDesktop::windowShow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    const Window* w = findWindow(window);
    return w ? w->show : WindowShow::Gone;
}

bool SimDesktop::windowAnswers(WindowHandle window, uint32_t) {
    std::lock_guard lock(mutex_);
    Window* w = findWindow(window);
    if (!w) return false;
    ++w->pings;
    return !w->hung;
}

bool SimDesktop::runsAboveUs(ProcessId process) {
    std::lock_guard lock(mutex_);
    const Process* p = find(process);
    return p && p->elevated;
}

SimDesktopCalls SimDesktop::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

namespace {
std::string hex(uint64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(v));
    return buffer;
}
}  // namespace

WindowHandle SimDesktop::foregroundWindow() {
    std::lock_guard lock(mutex_);
    return foreground_;
}

void SimDesktop::setForegroundWindow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    log_.push_back("foreground " + hex(window));
    if (plainRefusals_ > 0) {
        --plainRefusals_;
        return;
    }
    if (findWindow(window)) foreground_ = window;
}

void SimDesktop::forceForegroundWindow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    log_.push_back("force " + hex(window));
    if (forcedRefusals_ > 0) {
        --forcedRefusals_;
        return;
    }
    if (findWindow(window)) foreground_ = window;
}

size_t SimDesktop::injectKeys(std::span<const KeyEvent> events) {
    std::lock_guard lock(mutex_);
    size_t inserted = events.size();
    if (keyRefusals_ > 0) {
        --keyRefusals_;
        inserted = std::min(inserted, keysInserted_);
    }
    for (size_t i = 0; i < inserted; ++i) {
        log_.push_back("key " + hex(events[i].virtualKey) + (events[i].down ? " down" : " up"));
    }
    return inserted;
}

bool SimDesktop::keyHeld(uint8_t virtualKey) {
    std::lock_guard lock(mutex_);
    return heldKeys_.count(virtualKey) != 0;
}

void SimDesktop::holdKey(uint8_t virtualKey, bool held) {
    std::lock_guard lock(mutex_);
    log_.push_back("hold " + hex(virtualKey) + (held ? " down" : " up"));
    if (held) {
        heldKeys_.insert(virtualKey);
    } else {
        heldKeys_.erase(virtualKey);
    }
}

void SimDesktop::restoreWindow(WindowHandle window) {
    std::lock_guard lock(mutex_);
    log_.push_back("restore " + hex(window));
    if (Window* w = findWindow(window); w && w->show == WindowShow::Minimised)
        w->show = WindowShow::Shown;
}

void SimDesktop::postKeyDown(WindowHandle window, uint32_t virtualKey) {
    std::lock_guard lock(mutex_);
    log_.push_back("post " + hex(window) + " keydown " + hex(virtualKey));
}

void SimDesktop::refuseForeground(int plain, int forced) {
    std::lock_guard lock(mutex_);
    plainRefusals_ = plain;
    forcedRefusals_ = forced;
}

void SimDesktop::refuseKeys(size_t inserted, int batches) {
    std::lock_guard lock(mutex_);
    keysInserted_ = inserted;
    keyRefusals_ = batches;
}

std::vector<std::string> SimDesktop::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void SimDesktop::addToLog(std::string entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
}

SimDesktop::Process* SimDesktop::find(ProcessId id) {
    for (auto& p : processes_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

SimDesktop::Window* SimDesktop::findWindow(WindowHandle handle) {
    if (handle == 0) return nullptr;
    for (auto& w : windows_) {
        if (w.handle == handle) return &w;
    }
    return nullptr;
}

bool SimDesktop::copy(Process& process, uint32_t address, uint8_t* bytes, size_t count,
                      bool toMemory) {
    uint64_t end = uint64_t{address} + count;
    if (end > (uint64_t{1} << 32)) return false;  // beyond the 32-bit address space
    // Check the whole range first: a read either copies every byte or none.
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t at = address;
        while (at < end) {
            auto it = process.ranges.upper_bound(static_cast<uint32_t>(at));
            if (it == process.ranges.begin()) return false;
            --it;
            uint64_t rangeEnd = uint64_t{it->first} + it->second.size();
            if (at >= rangeEnd) return false;
            uint64_t n = std::min(end, rangeEnd) - at;
            if (pass == 1) {
                uint8_t* memory = it->second.data() + (at - it->first);
                uint8_t* buffer = bytes + (at - address);
                if (toMemory) {
                    std::memcpy(memory, buffer, n);
                } else {
                    std::memcpy(buffer, memory, n);
                }
            }
            at += n;
        }
    }
    return true;
}

}  // namespace veskaro::platform
