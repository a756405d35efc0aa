// The headless layer's keys: handlers bound to keys, system-wide keys, and what the
// program does to bring a window and a box's text before the operator.
#include <algorithm>

#include "ui/headless/HeadlessText.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

void HeadlessWindowLayer::bindKeys(std::string_view window, std::string_view control,
                                   KeyHandler handler) {
    std::lock_guard lock(mutex_);
    keyHandlers_[{std::string(window), std::string(control)}] = std::move(handler);
}

// As the system does: a key that any program holds, this one included, is refused, and
// so is one without a key code.
bool HeadlessWindowLayer::registerHotKey(std::string_view window, const Keystroke& key,
                                         Handler pressed) {
    std::lock_guard lock(mutex_);
    if (key.key == 0 || open_.find(window) == open_.end()) return false;
    auto same = [&](const Keystroke& k) { return k == key; };
    if (std::any_of(heldElsewhere_.begin(), heldElsewhere_.end(), same)) return false;
    if (std::any_of(hotKeys_.begin(), hotKeys_.end(),
                    [&](const HotKey& h) { return h.key == key; })) {
        return false;
    }
    hotKeys_.push_back({key, std::string(window), std::move(pressed)});
    return true;
}

void HeadlessWindowLayer::unregisterHotKey(std::string_view window, const Keystroke& key) {
    std::lock_guard lock(mutex_);
    std::erase_if(hotKeys_, [&](const HotKey& h) { return h.window == window && h.key == key; });
}

void HeadlessWindowLayer::holdHotKeyElsewhere(const Keystroke& key) {
    std::lock_guard lock(mutex_);
    heldElsewhere_.push_back(key);
}

std::vector<Keystroke> HeadlessWindowLayer::hotKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<Keystroke> keys;
    for (const HotKey& h : hotKeys_) keys.push_back(h.key);
    return keys;
}

void HeadlessWindowLayer::selectAllText(std::string_view window, std::string_view control) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    if (c && (c->form.kind == ControlKind::EditBox || c->form.kind == ControlKind::RichEditBox)) {
        c->wholeTextSelected = true;
        c->selStart = 0;
        c->selEnd = characterCount(c->text);
    }
}

bool HeadlessWindowLayer::wholeTextSelected(std::string_view window,
                                            std::string_view control) const {
    std::lock_guard lock(mutex_);
    const ControlState* c = findControl(window, control);
    return c && c->wholeTextSelected;
}

void HeadlessWindowLayer::bringToFront(std::string_view window) {
    std::lock_guard lock(mutex_);
    if (auto w = open_.find(window); w != open_.end()) ++w->second.broughtToFront;
}

int HeadlessWindowLayer::broughtToFront(std::string_view window) const {
    std::lock_guard lock(mutex_);
    auto w = open_.find(window);
    return w == open_.end() ? 0 : w->second.broughtToFront;
}

}  // namespace veskaro::ui
