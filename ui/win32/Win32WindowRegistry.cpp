#include "ui/win32/Win32WindowRegistry.h"

#include <vector>

namespace veskaro::ui::win32 {

WindowState& WindowRegistry::add(const std::string& name) {
    auto owned = std::make_unique<WindowState>();
    WindowState& window = *owned;
    window.name = name;
    windows_[name] = std::move(owned);
    return window;
}

void WindowRegistry::remove(std::string_view name, const WindowState* window) {
    auto found = windows_.find(name);
    if (found != windows_.end() && found->second.get() == window) windows_.erase(found);
}

WindowState* WindowRegistry::find(std::string_view window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

WindowState* WindowRegistry::findByHwnd(HWND hwnd) const {
    for (auto& [name, window] : windows_) {
        if (window->hwnd == hwnd) return window.get();
    }
    return nullptr;
}

bool WindowRegistry::anyLoaded() const {
    bool anyLoaded = false;
    for (auto& [name, open] : windows_) anyLoaded = anyLoaded || open->loaded;
    return anyLoaded;
}

ControlState* WindowRegistry::control(std::string_view windowName,
                                      std::string_view controlName) const {
    WindowState* window = find(windowName);
    if (window == nullptr || controlName.empty()) return nullptr;
    return window->controlByName(std::string(controlName));
}

HWND WindowRegistry::controlWindow(std::string_view window, std::string_view controlName) const {
    ControlState* found = control(window, controlName);
    return found != nullptr ? found->hwnd : nullptr;
}

HWND WindowRegistry::controlWindow(std::string_view window, std::string_view controlName,
                                   ControlKind kind) const {
    ControlState* found = control(window, controlName);
    if (found == nullptr || found->form.kind != kind) return nullptr;
    return found->hwnd;
}

void WindowRegistry::destroyAll() {
    std::vector<HWND> open;
    for (auto& [name, window] : windows_) {
        window->eventsOn = false;
        window->loaded = false;
        open.push_back(window->hwnd);
    }
    for (HWND hwnd : open) DestroyWindow(hwnd);
}

}  // namespace veskaro::ui::win32
