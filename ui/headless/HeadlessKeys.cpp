// The headless layer's keys: handlers bound to keys, system-wide keys, and what the
// program does to bring a window and a box's text before the operator.
#include <algorithm>

#include "ui/headless/HeadlessText.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

void HeadlessWindowLayer::bindKeys(std::string_view window, std::string_view control,
                                   KeyHandler handler) {
    input_.bindKeys(window, control, std::move(handler));
}

// As the system does: a key that any program holds, this one included, is refused, and
// so is one without a key code.
bool HeadlessWindowLayer::registerHotKey(std::string_view window, const Keystroke& key,
                                         Handler pressed) {
    std::lock_guard lock(store_.mutex());
    if (key.key == 0 || !store_.findWindow(window)) return false;
    auto same = [&](const Keystroke& k) { return k == key; };
    const std::vector<Keystroke>& held = store_.heldElsewhere();
    if (std::any_of(held.begin(), held.end(), same)) return false;
    std::vector<HeadlessHotKey>& hotKeys = store_.hotKeys();
    if (std::any_of(hotKeys.begin(), hotKeys.end(),
                    [&](const HeadlessHotKey& h) { return h.key == key; })) {
        return false;
    }
    hotKeys.push_back({key, std::string(window), std::move(pressed)});
    return true;
}

void HeadlessWindowLayer::unregisterHotKey(std::string_view window, const Keystroke& key) {
    std::lock_guard lock(store_.mutex());
    std::erase_if(store_.hotKeys(),
                  [&](const HeadlessHotKey& h) { return h.window == window && h.key == key; });
}

void HeadlessWindowLayer::holdHotKeyElsewhere(const Keystroke& key) {
    std::lock_guard lock(store_.mutex());
    store_.heldElsewhere().push_back(key);
}

std::vector<Keystroke> HeadlessWindowLayer::hotKeys() const {
    std::lock_guard lock(store_.mutex());
    std::vector<Keystroke> keys;
    for (const HeadlessHotKey& h : store_.hotKeys()) keys.push_back(h.key);
    return keys;
}

void HeadlessWindowLayer::selectAllText(std::string_view window, std::string_view control) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    if (c && (c->form.kind == ControlKind::EditBox || c->form.kind == ControlKind::RichEditBox)) {
        c->wholeTextSelected = true;
        c->selStart = 0;
        c->selEnd = characterCount(c->text);
    }
}

bool HeadlessWindowLayer::wholeTextSelected(std::string_view window,
                                            std::string_view control) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessControl* c = store_.findControl(window, control);
    return c && c->wholeTextSelected;
}

void HeadlessWindowLayer::bringToFront(std::string_view window) {
    std::lock_guard lock(store_.mutex());
    if (HeadlessWindow* w = store_.findWindow(window)) ++w->broughtToFront;
}

void HeadlessWindowLayer::raiseWithoutActivating(std::string_view window) {
    std::lock_guard lock(store_.mutex());
    if (HeadlessWindow* w = store_.findWindow(window)) ++w->raisedWithoutActivating;
}

int HeadlessWindowLayer::raisedWithoutActivating(std::string_view window) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessWindow* w = store_.findWindow(window);
    return w ? w->raisedWithoutActivating : 0;
}

int HeadlessWindowLayer::broughtToFront(std::string_view window) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessWindow* w = store_.findWindow(window);
    return w ? w->broughtToFront : 0;
}

}  // namespace veskaro::ui
