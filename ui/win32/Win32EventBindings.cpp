#include "ui/win32/Win32EventBindings.h"

namespace veskaro::ui::win32 {

void EventBindings::bind(std::string_view window, std::string_view control, Event event,
                         Handler handler) {
    handlers_[{std::string(window), std::string(control), event}] = std::move(handler);
}

void EventBindings::raise(const WindowState& window, const std::string& control,
                          Event event) const {
    if (!window.eventsOn) return;
    auto found = handlers_.find({window.name, control, event});
    if (found == handlers_.end() || !found->second) return;
    // A copy: the handler may bind again, or the window may go while it runs.
    Handler handler = found->second;
    handler();
}

void EventBindings::bindKeys(std::string_view window, std::string_view control,
                             KeyHandler handler) {
    keyHandlers_[{std::string(window), std::string(control)}] = std::move(handler);
}

bool EventBindings::offerKey(const WindowState& window, const std::string& control,
                             const Keystroke& key) const {
    if (!window.eventsOn) return false;
    const std::string windowName = window.name;  // the handler may let the window go
    auto offer = [&](const std::string& name) {
        auto found = keyHandlers_.find({windowName, name});
        if (found == keyHandlers_.end() || !found->second) return false;
        KeyHandler handler = found->second;  // a copy, as for events
        return handler(key);
    };
    if (!control.empty() && offer(control)) return true;
    return offer(std::string());
}

void EventBindings::bindHotKey(int id, Handler pressed) { hotKeys_[id] = std::move(pressed); }

void EventBindings::unbindHotKey(int id) { hotKeys_.erase(id); }

void EventBindings::raiseHotKey(int id) const {
    auto found = hotKeys_.find(id);
    if (found == hotKeys_.end() || !found->second) return;
    Handler handler = found->second;
    handler();
}

void EventBindings::guardClose(std::string_view window, std::function<bool()> mayClose) {
    closeGuards_[std::string(window)] = std::move(mayClose);
}

bool EventBindings::mayClose(const WindowState& window) const {
    if (!window.eventsOn) return true;
    auto found = closeGuards_.find(window.name);
    if (found == closeGuards_.end() || !found->second) return true;
    std::function<bool()> guard = found->second;  // a copy, as for handlers
    return guard();
}

}  // namespace veskaro::ui::win32
