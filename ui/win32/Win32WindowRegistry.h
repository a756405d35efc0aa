// The open windows of the layer by name, and their controls: the one owner of the model
// of every loaded form. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/win32/Win32Model.h"

namespace veskaro::ui::win32 {

class WindowRegistry {
public:
    WindowRegistry() = default;
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // A new window's model under its name, before its window exists.
    WindowState& add(const std::string& name);
    // Drops the model under the name when it is still that one; the pointer is only
    // compared, so it may be gone already.
    void remove(std::string_view name, const WindowState* window);

    WindowState* find(std::string_view window) const;
    WindowState* findByHwnd(HWND hwnd) const;
    // Whether any window is fully built: the loop runs while one is.
    bool anyLoaded() const;

    // An open window's control, or nullptr; control "" names none.
    ControlState* control(std::string_view window, std::string_view control) const;
    // The window of an open window's control; with a kind, only when it is of that kind.
    HWND controlWindow(std::string_view window, std::string_view control) const;
    HWND controlWindow(std::string_view window, std::string_view control, ControlKind kind) const;

    // Destroys every open window without events and without ending the loop. The
    // windows' procedure must still be there: their destruction comes back through it.
    void destroyAll();

private:
    std::map<std::string, std::unique_ptr<WindowState>, std::less<>> windows_;
};

}  // namespace veskaro::ui::win32
