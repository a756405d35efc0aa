// The handlers bound to the events of windows, controls and menu items. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "ui/WindowLayer.h"
#include "ui/win32/Win32Model.h"

namespace veskaro::ui::win32 {

class EventBindings {
public:
    EventBindings() = default;
    EventBindings(const EventBindings&) = delete;
    EventBindings& operator=(const EventBindings&) = delete;

    void bind(std::string_view window, std::string_view control, Event event, Handler handler);
    // Raises an event of a window (control "") or control when the window delivers events.
    void raise(const WindowState& window, const std::string& control, Event event) const;

    void bindKeys(std::string_view window, std::string_view control, KeyHandler handler);
    // Offers a key to the control's handler, then the window's; true when one took it.
    bool offerKey(const WindowState& window, const std::string& control,
                  const Keystroke& key) const;
    // The handler of the system-wide key registered with this id.
    void bindHotKey(int id, Handler pressed);
    void unbindHotKey(int id);
    void raiseHotKey(int id) const;

    void guardClose(std::string_view window, std::function<bool()> mayClose);
    // The answer of the window's close guard; true without one, or before the window
    // delivers events.
    bool mayClose(const WindowState& window) const;

private:
    std::map<std::tuple<std::string, std::string, Event>, Handler> handlers_;
    std::map<std::string, std::function<bool()>, std::less<>> closeGuards_;
    std::map<std::pair<std::string, std::string>, KeyHandler> keyHandlers_;
    std::map<int, Handler> hotKeys_;
};

}  // namespace veskaro::ui::win32
