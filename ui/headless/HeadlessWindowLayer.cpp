#include "ui/headless/HeadlessWindowLayer.h"

#include <algorithm>
#include <set>

#include "ui/headless/HeadlessText.h"

namespace veskaro::ui {

namespace {

bool isOneLineEdit(const ControlForm& form) {
    return form.kind == ControlKind::EditBox && !form.multiLine;
}

bool isTextBox(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RichEditBox ||
           kind == ControlKind::ComboBox;
}

bool hasMenuItem(const std::vector<MenuItemForm>& items, std::string_view name) {
    return std::any_of(items.begin(), items.end(), [&](const MenuItemForm& item) {
        return item.name == name || hasMenuItem(item.children, name);
    });
}

}  // namespace

bool HeadlessWindowLayer::hasBoxEvents(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RichEditBox;
}

void HeadlessWindowLayer::bind(std::string_view window, std::string_view control, Event event,
                               Handler handler) {
    std::lock_guard lock(mutex_);
    bindings_[{std::string(window), std::string(control), event}] = std::move(handler);
}

Handler HeadlessWindowLayer::handlerFor(std::string_view window, std::string_view control,
                                        Event event) const {
    std::lock_guard lock(mutex_);
    auto it = bindings_.find({std::string(window), std::string(control), event});
    return it == bindings_.end() ? Handler{} : it->second;
}

bool HeadlessWindowLayer::loadNow(const WindowForm& form) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = open_.find(form.name); it != open_.end()) {
            ++it->second.activations;
            return true;
        }
        std::set<std::string> names;
        for (const ControlForm& c : form.controls) {
            if (!names.insert(c.name).second) {
                ++refusedLoads_;
                return false;
            }
        }
        if (form.name.empty()) {
            ++refusedLoads_;
            return false;
        }
        WindowState w;
        w.form = form;
        w.width = form.outerWidth;
        w.height = form.outerHeight;
        w.left = (screenWidth_ - w.width) / 2;
        w.top = (screenHeight_ - w.height) / 2;
        for (const ControlForm& c : form.controls) {
            ControlState s;
            s.form = c;
            s.left = c.left, s.top = c.top, s.width = c.width, s.height = c.height;
            if (c.kind == ControlKind::ComboBox) s.height = std::max(c.height, c.dropHeight);
            s.shown = c.shown && c.kind != ControlKind::Timer;
            s.disabled = c.disabled;
            s.text = c.text;
            s.textColor = c.textColor;
            s.entries = c.entries;
            if (isOneLineEdit(c)) s.cueText = c.cueText;
            w.controls.emplace(c.name, std::move(s));
        }
        open_.emplace(form.name, std::move(w));
    }
    if (Handler created = handlerFor(form.name, {}, Event::Created)) created();
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(form.name); it != open_.end()) it->second.shown = true;
    return true;
}

bool HeadlessWindowLayer::isOpen(std::string_view window) const {
    std::lock_guard lock(mutex_);
    return open_.find(window) != open_.end();
}

HeadlessWindowLayer::ControlState* HeadlessWindowLayer::findControl(std::string_view window,
                                                                    std::string_view control) {
    auto w = open_.find(window);
    if (w == open_.end()) return nullptr;
    auto c = w->second.controls.find(control);
    return c == w->second.controls.end() ? nullptr : &c->second;
}

const HeadlessWindowLayer::ControlState* HeadlessWindowLayer::findControl(
    std::string_view window, std::string_view control) const {
    auto w = open_.find(window);
    if (w == open_.end()) return nullptr;
    auto c = w->second.controls.find(control);
    return c == w->second.controls.end() ? nullptr : &c->second;
}

Value HeadlessWindowLayer::getNow(std::string_view window, std::string_view control,
                                  Property property) {
    std::lock_guard lock(mutex_);
    if (control.empty()) {
        auto w = open_.find(window);
        if (w == open_.end()) return int32_t{0};
        switch (property) {
            case Property::Left:
                return w->second.left;
            case Property::Top:
                return w->second.top;
            case Property::Width:
                return w->second.width;
            case Property::Height:
                return w->second.height;
            default:
                return int32_t{0};
        }
    }
    ControlState* c = findControl(window, control);
    switch (property) {
        case Property::Left:
            return c ? c->left : 0;
        case Property::Top:
            return c ? c->top : 0;
        case Property::Width:
            return c ? c->width : 0;
        case Property::Height:
            return c ? c->height : 0;
        case Property::Disabled:
            return c ? c->disabled : false;
        case Property::Caption:
            return c && c->form.kind == ControlKind::Label ? c->text : std::string();
        case Property::Text:
            return c && isTextBox(c->form.kind) ? c->text : std::string();
        case Property::SelectedRow:
            return c && c->form.kind == ControlKind::ListControl ? c->selectedRow : -1;
        case Property::TextColor:
            return c && c->form.kind == ControlKind::Label ? colorValue(c->textColor) : 0;
        case Property::BackColor:
            return c && hasFaceBackground(c->form.kind) ? colorValue(kFaceColor) : 0;
        case Property::CueText:
            return c && isOneLineEdit(c->form) ? c->cueText : std::string();
    }
    return int32_t{0};
}

std::optional<Event> HeadlessWindowLayer::setNow(std::string_view window, std::string_view control,
                                                 Property property, const Value& value) {
    std::lock_guard lock(mutex_);
    const int32_t* number = std::get_if<int32_t>(&value);
    const bool* flag = std::get_if<bool>(&value);
    const std::string* text = std::get_if<std::string>(&value);
    int32_t* left = nullptr;
    int32_t* top = nullptr;
    int32_t* width = nullptr;
    int32_t* height = nullptr;
    ControlState* c = nullptr;
    if (control.empty()) {
        auto w = open_.find(window);
        if (w == open_.end()) return std::nullopt;
        left = &w->second.left, top = &w->second.top;
        width = &w->second.width, height = &w->second.height;
    } else {
        c = findControl(window, control);
        if (!c) return std::nullopt;
        left = &c->left, top = &c->top, width = &c->width, height = &c->height;
    }
    switch (property) {
        case Property::Left:
            if (number) *left = limitPosition(*number);
            break;
        case Property::Top:
            if (number) *top = limitPosition(*number);
            break;
        case Property::Width:
            if (number) *width = limitSize(*number);
            break;
        case Property::Height:
            if (number) *height = limitSize(*number);
            if (number && control.empty()) {
                *height = std::clamp(*height, windowHeightRange_.first, windowHeightRange_.second);
            }
            break;
        case Property::Disabled:
            if (!c || !flag) break;
            c->disabled = *flag;
            // A disabled control cannot keep the focus: it goes nowhere, and the box
            // that had it, already disabled, loses it.
            if (*flag && focused_.first == window && focused_.second == control) {
                focused_ = {};
                if (hasBoxEvents(c->form.kind)) return Event::LostFocus;
            }
            break;
        case Property::Caption:
            if (c && text && c->form.kind == ControlKind::Label) c->text = *text;
            break;
        case Property::Text:
            if (!c || !text || !isTextBox(c->form.kind)) break;
            c->text = *text;
            c->wholeTextSelected = false;
            c->selStart = c->selEnd = 0;  // as a window text written puts the caret
            // A written text is a change in a one-line edit box, even the same text and
            // in a disabled box, and in a rich edit box unless its own handler writes it;
            // not in a multi-line edit box, nor in a combo box's edit field.
            if (c->form.kind == ControlKind::EditBox && !c->form.multiLine)
                return Event::TextChanged;
            if (c->form.kind == ControlKind::RichEditBox && !c->changeHandlerRunning) {
                return Event::TextChanged;
            }
            break;
        case Property::SelectedRow:
            if (c && number && c->form.kind == ControlKind::ListControl) {
                int32_t row = limitSelectedRow(*number);
                c->selectedRow = row < shownRowCount(*c) ? row : -1;
            }
            break;
        case Property::TextColor:
            if (c && number && c->form.kind == ControlKind::Label)
                c->textColor = colorFromValue(*number);
            break;
        case Property::BackColor:
            break;
        case Property::CueText:
            if (c && text && isOneLineEdit(c->form)) c->cueText = *text;
            break;
    }
    return std::nullopt;
}

void HeadlessWindowLayer::messageBox(std::string_view text, std::string_view title) {
    ShownMessageBox box{std::string(text), std::string(title)};
    std::function<void(const ShownMessageBox&)> hook;
    {
        std::lock_guard lock(mutex_);
        shownBoxes_.push_back(box);
        hook = boxHook_;
    }
    if (hook) hook(box);
}

bool HeadlessWindowLayer::askYesNo(std::string_view text, std::string_view title) {
    ShownMessageBox question{std::string(text), std::string(title)};
    std::function<bool(const ShownMessageBox&)> answer;
    {
        std::lock_guard lock(mutex_);
        questions_.push_back(question);
        answer = answerHook_;
    }
    return answer && answer(question);
}

std::optional<std::string> HeadlessWindowLayer::chooseFileToOpen(std::string_view window,
                                                                 const OpenFileFilter& filter) {
    ShownFileDialog dialog{std::string(window), filter};
    std::function<std::optional<std::string>(const ShownFileDialog&)> answer;
    {
        std::lock_guard lock(mutex_);
        fileDialogs_.push_back(dialog);
        answer = fileHook_;
    }
    if (!answer) return std::nullopt;
    return answer(dialog);
}

std::vector<ShownFileDialog> HeadlessWindowLayer::fileDialogs() const {
    std::lock_guard lock(mutex_);
    return fileDialogs_;
}

void HeadlessWindowLayer::answerFileDialogs(
    std::function<std::optional<std::string>(const ShownFileDialog&)> answer) {
    std::lock_guard lock(mutex_);
    fileHook_ = std::move(answer);
}

void HeadlessWindowLayer::guardClose(std::string_view window, std::function<bool()> mayClose) {
    std::lock_guard lock(mutex_);
    closeGuards_[std::string(window)] = std::move(mayClose);
}

void HeadlessWindowLayer::raiseTextChanged(std::string_view window, std::string_view control) {
    // A rich edit box raises no change while its own change handler runs.
    auto running = [&](bool on) {
        std::lock_guard lock(mutex_);
        if (ControlState* c = findControl(window, control);
            c && c->form.kind == ControlKind::RichEditBox) {
            c->changeHandlerRunning = on;
        }
    };
    running(true);
    raiseNow(window, control, Event::TextChanged);
    running(false);
}

void HeadlessWindowLayer::raiseNow(std::string_view window, std::string_view control, Event event) {
    if (!isOpen(window)) return;
    if (Handler h = handlerFor(window, control, event)) h();
}

KeyHandler HeadlessWindowLayer::keyHandlerFor(std::string_view window,
                                              std::string_view control) const {
    std::lock_guard lock(mutex_);
    auto it = keyHandlers_.find({std::string(window), std::string(control)});
    return it == keyHandlers_.end() ? KeyHandler{} : it->second;
}

void HeadlessWindowLayer::pressKeyNow(std::string_view window, std::string_view control,
                                      const Keystroke& key) {
    if (!isOpen(window)) return;
    if (!control.empty()) {
        if (KeyHandler own = keyHandlerFor(window, control); own && own(key)) return;
    }
    if (KeyHandler windows = keyHandlerFor(window, {}); windows && windows(key)) return;
    if (key.modifiers != 0) return;
    if (key.key == keys::kEscape) {
        closeWindow(window);
        return;
    }
    if (key.key != keys::kEnter) return;
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        ControlState* c = findControl(window, control);
        if (c && c->form.multiLine && isTextBox(c->form.kind) && !c->disabled &&
            (c->form.maxChars == 0 || characterCount(c->text) < size_t(c->form.maxChars))) {
            c->text += "\r\n";
            changed = true;
        }
    }
    if (changed) raise(window, control, Event::TextChanged);
}

void HeadlessWindowLayer::typeNow(std::string_view window, std::string_view control,
                                  std::string_view text) {
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        ControlState* c = findControl(window, control);
        if (!c || !isTextBox(c->form.kind) || c->disabled) return;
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

void HeadlessWindowLayer::closeNow(std::string_view window) { closeWindow(window); }

void HeadlessWindowLayer::choose(std::string_view window, std::string_view item) {
    {
        std::lock_guard lock(mutex_);
        auto w = open_.find(window);
        if (w == open_.end()) return;
        const WindowForm& form = w->second.form;
        const auto& system = form.systemMenuItems;
        if (!hasMenuItem(form.menu, item) &&
            std::find(system.begin(), system.end(), item) == system.end()) {
            return;
        }
    }
    raise(window, item, Event::Chosen);
}

void HeadlessWindowLayer::pickNow(std::string_view window, std::string_view control,
                                  std::string_view entry) {
    {
        std::lock_guard lock(mutex_);
        ControlState* c = findControl(window, control);
        if (!c || c->form.kind != ControlKind::ComboBox || c->disabled) return;
        c->text = std::string(entry);
    }
    raise(window, control, Event::ListItemSelected);
}

void HeadlessWindowLayer::closeWindow(std::string_view window) {
    if (!isOpen(window)) return;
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
    if (!isOpen(window)) return;
    if (Handler h = handlerFor(window, {}, Event::WillBeDestroyed)) h();
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(window); it != open_.end()) open_.erase(it);
    // Its system-wide keys go back to the system.
    std::erase_if(hotKeys_, [&](const HotKey& h) { return h.window == window; });
    // The window's controls go without raising anything; the focus goes with them.
    if (focused_.first == window) focused_ = {};
}

bool HeadlessWindowLayer::isShown(std::string_view window, std::string_view control) const {
    std::lock_guard lock(mutex_);
    auto w = open_.find(window);
    if (w == open_.end()) return false;
    if (control.empty()) return w->second.shown;
    auto c = w->second.controls.find(control);
    return c != w->second.controls.end() && c->second.shown;
}

int HeadlessWindowLayer::activations(std::string_view window) const {
    std::lock_guard lock(mutex_);
    auto w = open_.find(window);
    return w == open_.end() ? 0 : w->second.activations;
}

std::vector<ShownMessageBox> HeadlessWindowLayer::messageBoxes() const {
    std::lock_guard lock(mutex_);
    return shownBoxes_;
}

void HeadlessWindowLayer::whileMessageBoxOpen(std::function<void(const ShownMessageBox&)> hook) {
    std::lock_guard lock(mutex_);
    boxHook_ = std::move(hook);
}

std::vector<ShownMessageBox> HeadlessWindowLayer::questions() const {
    std::lock_guard lock(mutex_);
    return questions_;
}

void HeadlessWindowLayer::answerQuestions(std::function<bool(const ShownMessageBox&)> answer) {
    std::lock_guard lock(mutex_);
    answerHook_ = std::move(answer);
}

int HeadlessWindowLayer::refusedLoads() const {
    std::lock_guard lock(mutex_);
    return refusedLoads_;
}

}  // namespace veskaro::ui

namespace veskaro::ui {

// Every operation of the operator and every property operation takes the UI turn.
bool HeadlessWindowLayer::load(const WindowForm& form) {
    bool loaded = false;
    ui_.run([&] { loaded = loadNow(form); });
    return loaded;
}

Value HeadlessWindowLayer::get(std::string_view window, std::string_view control,
                               Property property) {
    Value value;
    ui_.run([&] { value = getNow(window, control, property); });
    return value;
}

void HeadlessWindowLayer::set(std::string_view window, std::string_view control, Property property,
                              const Value& value) {
    ui_.run([&] {
        const std::optional<Event> event = setNow(window, control, property, value);
        if (event == Event::TextChanged) {
            raiseTextChanged(window, control);
        } else if (event) {
            raiseNow(window, control, *event);
        }
    });
}

void HeadlessWindowLayer::raise(std::string_view window, std::string_view control, Event event) {
    ui_.run([&] { raiseNow(window, control, event); });
}

void HeadlessWindowLayer::pressKey(std::string_view window, std::string_view control, Key key) {
    pressKey(window, control, Keystroke{key == Key::Escape ? keys::kEscape : keys::kEnter, 0});
}

void HeadlessWindowLayer::pressKey(std::string_view window, std::string_view control,
                                   const Keystroke& key) {
    ui_.run([&] { pressKeyNow(window, control, key); });
}

void HeadlessWindowLayer::pressHotKey(const Keystroke& key) {
    ui_.run([&] {
        Handler pressed;
        {
            std::lock_guard lock(mutex_);
            for (const HotKey& h : hotKeys_) {
                if (h.key == key && open_.find(h.window) != open_.end()) pressed = h.pressed;
            }
        }
        if (pressed) pressed();
    });
}

void HeadlessWindowLayer::type(std::string_view window, std::string_view control,
                               std::string_view text) {
    ui_.run([&] { typeNow(window, control, text); });
}

void HeadlessWindowLayer::close(std::string_view window) {
    ui_.run([&] { closeNow(window); });
}

void HeadlessWindowLayer::pick(std::string_view window, std::string_view control,
                               std::string_view entry) {
    ui_.run([&] { pickNow(window, control, entry); });
}

void HeadlessWindowLayer::runOnUiThread(const std::function<void()>& call) { ui_.run(call); }

void HeadlessWindowLayer::serviceWaitingThreads() { ui_.serviceWaiting(); }

}  // namespace veskaro::ui
