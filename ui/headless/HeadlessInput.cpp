#include "ui/headless/HeadlessInput.h"

#include "ui/headless/HeadlessText.h"

namespace veskaro::ui {

void HeadlessInput::bind(std::string_view window, std::string_view control, Event event,
                         Handler handler) {
    std::lock_guard lock(mutex_);
    bindings_[{std::string(window), std::string(control), event}] = std::move(handler);
}

void HeadlessInput::bindKeys(std::string_view window, std::string_view control,
                             KeyHandler handler) {
    std::lock_guard lock(mutex_);
    keyHandlers_[{std::string(window), std::string(control)}] = std::move(handler);
}

void HeadlessInput::guardClose(std::string_view window, std::function<bool()> mayClose) {
    std::lock_guard lock(mutex_);
    closeGuards_[std::string(window)] = std::move(mayClose);
}

Handler HeadlessInput::handlerFor(std::string_view window, std::string_view control,
                                  Event event) const {
    std::lock_guard lock(mutex_);
    auto it = bindings_.find({std::string(window), std::string(control), event});
    return it == bindings_.end() ? Handler{} : it->second;
}

KeyHandler HeadlessInput::keyHandlerFor(std::string_view window, std::string_view control) const {
    std::lock_guard lock(mutex_);
    auto it = keyHandlers_.find({std::string(window), std::string(control)});
    return it == keyHandlers_.end() ? KeyHandler{} : it->second;
}

void HeadlessInput::raise(std::string_view window, std::string_view control, Event event) {
    if (!store_.isOpen(window)) return;
    if (Handler h = handlerFor(window, control, event)) h();
}

void HeadlessInput::raiseTextChanged(std::string_view window, std::string_view control) {
    auto running = [&](bool on) {
        std::lock_guard lock(store_.mutex());
        if (HeadlessControl* c = store_.findControl(window, control);
            c && c->form.kind == ControlKind::RichEditBox) {
            c->changeHandlerRunning = on;
        }
    };
    running(true);
    raise(window, control, Event::TextChanged);
    running(false);
}

void HeadlessInput::pressKey(std::string_view window, std::string_view control,
                             const Keystroke& key) {
    if (!store_.isOpen(window)) return;
    if (!control.empty()) {
        if (KeyHandler own = keyHandlerFor(window, control); own && own(key)) return;
    }
    if (KeyHandler windows = keyHandlerFor(window, {}); windows && windows(key)) return;
    if (key.modifiers != 0) return;
    if (key.key == keys::kEscape) {
        close(window);
        return;
    }
    if (key.key != keys::kEnter) return;
    bool changed = false;
    {
        std::lock_guard lock(store_.mutex());
        HeadlessControl* c = store_.findControl(window, control);
        if (c && c->form.multiLine && isTextBox(c->form.kind) && !c->disabled &&
            !c->form.readOnly &&
            (c->form.maxChars == 0 || characterCount(c->text) < size_t(c->form.maxChars))) {
            c->text += "\r\n";
            changed = true;
        }
    }
    if (changed) raise(window, control, Event::TextChanged);
}

void HeadlessInput::pressHotKey(const Keystroke& key) {
    Handler pressed;
    {
        std::lock_guard lock(store_.mutex());
        for (const HeadlessHotKey& h : store_.hotKeys()) {
            if (h.key == key && store_.findWindow(h.window)) pressed = h.pressed;
        }
    }
    if (pressed) pressed();
}

void HeadlessInput::type(std::string_view window, std::string_view control, std::string_view text) {
    bool changed = false;
    {
        std::lock_guard lock(store_.mutex());
        HeadlessControl* c = store_.findControl(window, control);
        if (!c || !isTextBox(c->form.kind) || c->disabled || c->form.readOnly) return;
        // Typing replaces a selected text.
        if (c->wholeTextSelected) {
            c->wholeTextSelected = false;
            changed = !c->text.empty();
            c->text.clear();
        }
        std::string_view typed = text;
        if (c->form.maxChars > 0) {
            size_t have = characterCount(c->text);
            size_t room = have >= size_t(c->form.maxChars) ? 0 : size_t(c->form.maxChars) - have;
            typed = firstCharacters(text, room);
        }
        c->text += typed;
        c->selStart = c->selEnd = characterCount(c->text);
        changed = changed || !typed.empty();
    }
    if (changed) raise(window, control, Event::TextChanged);
}

void HeadlessInput::pick(std::string_view window, std::string_view control,
                         std::string_view entry) {
    {
        std::lock_guard lock(store_.mutex());
        HeadlessControl* c = store_.findControl(window, control);
        if (!c || c->form.kind != ControlKind::ComboBox || c->disabled) return;
        c->text = std::string(entry);
    }
    raise(window, control, Event::ListItemSelected);
}

void HeadlessInput::close(std::string_view window) {
    if (!store_.isOpen(window)) return;
    std::function<bool()> guard;
    {
        std::lock_guard lock(mutex_);
        if (guarding_.count(window) != 0) return;
        if (auto it = closeGuards_.find(window); it != closeGuards_.end()) guard = it->second;
        if (guard) guarding_.emplace(window);
    }
    if (guard) {
        const bool mayClose = guard();
        std::lock_guard lock(mutex_);
        guarding_.erase(guarding_.find(window));
        if (!mayClose) return;
    }
    if (!store_.isOpen(window)) return;
    if (Handler h = handlerFor(window, {}, Event::WillBeDestroyed)) h();
    store_.remove(window);
}

}  // namespace veskaro::ui
