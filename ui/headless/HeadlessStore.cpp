/*
 * Copies a loaded form into state that can change, keeps it in a map under the window's name, and
 * answers property reads and writes with rules that depend on the control's kind. The operations
 * lock the mutex themselves, except the findWindow and findControl overloads, which expect the
 * caller to hold it. A write does not call handlers: set returns the event it causes, and the
 * caller raises it once the lock is gone. Removing a window also clears the hot keys and the focus
 * that refer to it by name.
 */
#include "ui/headless/HeadlessStore.h"

#include <algorithm>
#include <set>

namespace veskaro::ui {

namespace {

// Decides who has a cue text. add, get and set all ask here, so a multi-line box or a combo box
// neither stores one nor reports one.
bool isOneLineEdit(const ControlForm& form) {
    return form.kind == ControlKind::EditBox && !form.multiLine;
}

// The controls drawn on the 3-D face colour.
bool hasFaceBackground(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::RichEditBox;
}

// Searches depth first: an item's own name, then its children. With Open under File, both "Open"
// and "File" are found, so a submenu's heading counts as an item. An empty list ends the recursion
// with false.
bool hasItem(const std::vector<MenuItemForm>& items, std::string_view name) {
    return std::any_of(items.begin(), items.end(), [&](const MenuItemForm& item) {
        return item.name == name || hasItem(item.children, name);
    });
}

}  // namespace

HeadlessStore::Added HeadlessStore::add(const WindowForm& form) {
    std::lock_guard lock(mutex_);
    // This test comes before the form is checked, so loading an open window again counts as an
    // activation even if the new form has duplicate control names. The new form is otherwise
    // ignored: the window keeps its controls and their present values.
    if (auto it = open_.find(form.name); it != open_.end()) {
        ++it->second.activations;
        return Added::Activated;
    }
    // The controls are kept in a map by name, where emplace would silently drop a second one of
    // the same name. Checking before anything is stored means a refused form leaves no half-built
    // window.
    std::set<std::string> names;
    for (const ControlForm& c : form.controls) {
        if (!names.insert(c.name).second) {
            ++refusedLoads_;
            return Added::Refused;
        }
    }
    if (form.name.empty()) {
        ++refusedLoads_;
        return Added::Refused;
    }
    HeadlessWindow w;
    w.form = form;
    w.width = form.outerWidth;
    w.height = form.outerHeight;
    // On a screen 1280 wide, a window 400 wide gets left = 440. One wider than the screen starts
    // at a negative position: 1400 wide gives -60.
    w.left = (screenWidth_ - w.width) / 2;
    w.top = (screenHeight_ - w.height) / 2;
    for (const ControlForm& c : form.controls) {
        HeadlessControl s;
        s.form = c;
        s.left = c.left, s.top = c.top, s.width = c.width, s.height = c.height;
        // A combo box takes the taller of its own height and its dropped list's: 20 and 120 give
        // 120.
        if (c.kind == ControlKind::ComboBox) s.height = std::max(c.height, c.dropHeight);
        // A timer has no picture, so it counts as hidden even when its form says shown.
        s.shown = c.shown && c.kind != ControlKind::Timer;
        s.disabled = c.disabled;
        s.text = c.text;
        s.textColor = c.textColor;
        s.entries = c.entries;
        if (isOneLineEdit(c)) s.cueText = c.cueText;
        w.controls.emplace(c.name, std::move(s));
    }
    open_.emplace(form.name, std::move(w));
    return Added::New;
}

// A name that is not open is ignored, so a window removed while its Created handler ran does not
// come back.
void HeadlessStore::show(std::string_view window) {
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(window); it != open_.end()) it->second.shown = true;
}

void HeadlessStore::remove(std::string_view window) {
    std::lock_guard lock(mutex_);
    if (auto it = open_.find(window); it != open_.end()) open_.erase(it);
    // Hot keys lie outside the window's entry, so erasing the window does not take them along.
    // Left here, their handlers could still be found after the window had gone.
    std::erase_if(hotKeys_, [&](const HeadlessHotKey& h) { return h.window == window; });
    if (focused_.first == window) focused_ = {};
}

bool HeadlessStore::isOpen(std::string_view window) const {
    std::lock_guard lock(mutex_);
    return open_.find(window) != open_.end();
}

// Takes no lock, because members that already hold the mutex call it and std::mutex cannot be
// locked twice by one thread. The pointer is into the map: it stays good while other windows come
// and go, but not past the removal of this one.
HeadlessWindow* HeadlessStore::findWindow(std::string_view window) {
    auto w = open_.find(window);
    return w == open_.end() ? nullptr : &w->second;
}

const HeadlessWindow* HeadlessStore::findWindow(std::string_view window) const {
    auto w = open_.find(window);
    return w == open_.end() ? nullptr : &w->second;
}

// as_const selects the const overload; without it this function would call itself for ever.
// Casting the const away is allowed because this object is not const here.
HeadlessControl* HeadlessStore::findControl(std::string_view window, std::string_view control) {
    return const_cast<HeadlessControl*>(std::as_const(*this).findControl(window, control));
}

const HeadlessControl* HeadlessStore::findControl(std::string_view window,
                                                  std::string_view control) const {
    const HeadlessWindow* w = findWindow(window);
    if (!w) return nullptr;
    auto c = w->controls.find(control);
    return c == w->controls.end() ? nullptr : &c->second;
}

// The type of the answer follows the property even when the control is missing or of the wrong
// kind: 0 for numbers, false for Disabled, an empty string for texts and -1 for SelectedRow.
Value HeadlessStore::get(std::string_view window, std::string_view control,
                         Property property) const {
    std::lock_guard lock(mutex_);
    // An empty control name means the window itself. It has only its position and size; other
    // properties read as the number 0, texts included.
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
    const HeadlessControl* c = findControl(window, control);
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

std::optional<Event> HeadlessStore::set(std::string_view window, std::string_view control,
                                        Property property, const Value& value) {
    std::lock_guard lock(mutex_);
    // get_if gives null when the value holds another type. The cases test the pointer they need,
    // so a value of the wrong type changes nothing and raises nothing.
    const int32_t* number = std::get_if<int32_t>(&value);
    const bool* flag = std::get_if<bool>(&value);
    const std::string* text = std::get_if<std::string>(&value);
    // These let one set of cases write the position and size of either a window or a control. They
    // point into the map's entries, so they are used only under the lock.
    int32_t* left = nullptr;
    int32_t* top = nullptr;
    int32_t* width = nullptr;
    int32_t* height = nullptr;
    HeadlessControl* c = nullptr;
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
            // The range binds windows, not controls. With a range of 100 to 800, a height of 900
            // becomes 800.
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
                // The flag is stored before the event is returned, so the handler already reads
                // the box as disabled. A combo box loses the focus without an event.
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
            // A handler that rewrites its own box's text would otherwise raise the change again
            // from inside itself, without end.
            if (c->form.kind == ControlKind::RichEditBox && !c->changeHandlerRunning) {
                return Event::TextChanged;
            }
            break;
        case Property::SelectedRow:
            if (c && number && c->form.kind == ControlKind::ListControl) {
                // With 3 rows shown, row 2 is the last that can be selected; 3 clears the
                // selection to -1. No event is raised for a selection the program writes.
                int32_t row = limitSelectedRow(*number);
                c->selectedRow = row < shownRowCount(*c) ? row : -1;
            }
            break;
        case Property::TextColor:
            if (c && number && c->form.kind == ControlKind::Label)
                c->textColor = colorFromValue(*number);
            break;
        // Writes are dropped: get reports the fixed face colour, whatever was written.
        case Property::BackColor:
            break;
        case Property::CueText:
            if (c && text && isOneLineEdit(c->form)) c->cueText = *text;
            break;
    }
    return std::nullopt;
}

bool HeadlessStore::hasMenuItem(std::string_view window, std::string_view item) const {
    std::lock_guard lock(mutex_);
    const HeadlessWindow* w = findWindow(window);
    if (!w) return false;
    const auto& system = w->form.systemMenuItems;
    return hasItem(w->form.menu, item) ||
           std::find(system.begin(), system.end(), item) != system.end();
}

// Reports a control's own flag, so a shown control in a window not yet shown still gives true.
bool HeadlessStore::isShown(std::string_view window, std::string_view control) const {
    std::lock_guard lock(mutex_);
    const HeadlessWindow* w = findWindow(window);
    if (!w) return false;
    if (control.empty()) return w->shown;
    auto c = w->controls.find(control);
    return c != w->controls.end() && c->second.shown;
}

// The load that opened the window is not counted: three loads of one form give 2. The count is
// lost when the window is removed.
int HeadlessStore::activations(std::string_view window) const {
    std::lock_guard lock(mutex_);
    const HeadlessWindow* w = findWindow(window);
    return w ? w->activations : 0;
}

int HeadlessStore::refusedLoads() const {
    std::lock_guard lock(mutex_);
    return refusedLoads_;
}

// Applies to heights written from now on; open windows keep theirs, and add does not consult it.
// minHeight must not exceed maxHeight, as std::clamp requires.
void HeadlessStore::limitWindowHeights(int32_t minHeight, int32_t maxHeight) {
    std::lock_guard lock(mutex_);
    windowHeightRange_ = {minHeight, maxHeight};
}

}  // namespace veskaro::ui
