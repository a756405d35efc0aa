// The headless layer's list rows, combo box entries, pop-up menus, focus and message
// dispatch: the state a test reads back, kept as the Win32 controls keep it.
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

HeadlessWindowLayer::ControlState::Row* HeadlessWindowLayer::findRow(std::string_view window,
                                                                     std::string_view control,
                                                                     int32_t row) {
    ControlState* c = findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl || row < 0 ||
        row >= static_cast<int32_t>(c->rows.size())) {
        return nullptr;
    }
    return &c->rows[static_cast<size_t>(row)];
}

int32_t HeadlessWindowLayer::shownRowCount(const ControlState& list) {
    return list.source ? list.source->rowCount() : static_cast<int32_t>(list.rows.size());
}

void HeadlessWindowLayer::clearRows(std::string_view window, std::string_view control) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl) return;
    c->rows.clear();
    c->source.reset();
    c->selectedRow = -1;
    ++c->rowSettings;
}

int32_t HeadlessWindowLayer::appendRow(std::string_view window, std::string_view control,
                                       int32_t itemValue) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl) return -1;
    // The program's rows go; the list's own start again.
    if (c->source) {
        c->source.reset();
        c->selectedRow = -1;
    }
    c->rows.push_back({itemValue, std::vector<std::string>(c->form.columns.size()), 0});
    ++c->rowSettings;
    return static_cast<int32_t>(c->rows.size()) - 1;
}

void HeadlessWindowLayer::showRows(std::string_view window, std::string_view control,
                                   std::shared_ptr<const RowSource> rows) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl) return;
    c->rows.clear();
    c->source = std::move(rows);
    c->selectedRow = -1;
    ++c->rowSettings;
}

void HeadlessWindowLayer::setCell(std::string_view window, std::string_view control, int32_t row,
                                  int32_t column, std::string_view text) {
    std::lock_guard lock(mutex_);
    ControlState::Row* r = findRow(window, control, row);
    if (!r || column < 0 || column >= static_cast<int32_t>(r->cells.size())) return;
    r->cells[static_cast<size_t>(column)] = std::string(text);
}

std::string HeadlessWindowLayer::cell(std::string_view window, std::string_view control,
                                      int32_t row, int32_t column) {
    std::lock_guard lock(mutex_);
    if (const ControlState* c = findControl(window, control); c && c->source) {
        const bool there = row >= 0 && row < c->source->rowCount() && column >= 0 &&
                           column < static_cast<int32_t>(c->form.columns.size());
        return there ? c->source->cell(row, column) : std::string();
    }
    ControlState::Row* r = findRow(window, control, row);
    if (!r || column < 0 || column >= static_cast<int32_t>(r->cells.size())) return {};
    return r->cells[static_cast<size_t>(column)];
}

int32_t HeadlessWindowLayer::rowValue(std::string_view window, std::string_view control,
                                      int32_t row) {
    std::lock_guard lock(mutex_);
    if (const ControlState* c = findControl(window, control); c && c->source)
        return row >= 0 && row < c->source->rowCount() ? c->source->value(row) : 0;
    ControlState::Row* r = findRow(window, control, row);
    return r ? r->value : 0;
}

void HeadlessWindowLayer::setRowKey(std::string_view window, std::string_view control, int32_t row,
                                    int32_t key) {
    std::lock_guard lock(mutex_);
    if (ControlState::Row* r = findRow(window, control, row)) r->key = key;
}

int32_t HeadlessWindowLayer::rowKey(std::string_view window, std::string_view control,
                                    int32_t row) {
    std::lock_guard lock(mutex_);
    if (const ControlState* c = findControl(window, control); c && c->source)
        return row >= 0 && row < c->source->rowCount() ? c->source->key(row) : 0;
    ControlState::Row* r = findRow(window, control, row);
    return r ? r->key : 0;
}

int32_t HeadlessWindowLayer::rowCount(std::string_view window, std::string_view control) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    return c ? shownRowCount(*c) : 0;
}

int HeadlessWindowLayer::rowSettings(std::string_view window, std::string_view control) const {
    std::lock_guard lock(mutex_);
    const ControlState* c = findControl(window, control);
    return c ? c->rowSettings : 0;
}

void HeadlessWindowLayer::holdRedraw(std::string_view window, std::string_view control, bool hold) {
    std::lock_guard lock(mutex_);
    if (ControlState* c = findControl(window, control)) {
        c->redrawHeld = hold;
        if (hold) ++c->redrawHolds;
    }
}

void HeadlessWindowLayer::clearEntries(std::string_view window, std::string_view control) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    if (!c || c->form.kind != ControlKind::ComboBox) return;
    c->entries.clear();
    c->text.clear();
}

void HeadlessWindowLayer::addEntry(std::string_view window, std::string_view control,
                                   std::string_view text) {
    std::lock_guard lock(mutex_);
    ControlState* c = findControl(window, control);
    if (c && c->form.kind == ControlKind::ComboBox) c->entries.emplace_back(text);
}

void HeadlessWindowLayer::popupMenuAtCursor(std::string_view window, std::string_view menu,
                                            int32_t dx, int32_t dy) {
    ShownMenu shown{std::string(window), std::string(menu), dx, dy};
    std::function<void(const ShownMenu&)> hook;
    {
        std::lock_guard lock(mutex_);
        shownMenus_.push_back(shown);
        hook = menuHook_;
    }
    if (hook) hook(shown);
}

// A disabled control, or one that is not there, takes no focus. The box that had it
// loses it.
void HeadlessWindowLayer::focus(std::string_view window, std::string_view control) {
    std::pair<std::string, std::string> lost;
    {
        std::lock_guard lock(mutex_);
        const ControlState* c = findControl(window, control);
        if (!c || c->disabled) return;
        if (focused_.first == window && focused_.second == control) return;
        const ControlState* before = findControl(focused_.first, focused_.second);
        if (before && hasBoxEvents(before->form.kind)) lost = focused_;
        focused_ = {std::string(window), std::string(control)};
    }
    if (!lost.first.empty()) raiseNow(lost.first, lost.second, Event::LostFocus);
}

void HeadlessWindowLayer::dispatchPending() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        ++dispatches_;
        hook = dispatchHook_;
    }
    serviceWaitingThreads();
    runDueCalls();
    if (hook) hook();
}

std::vector<std::string> HeadlessWindowLayer::entries(std::string_view window,
                                                      std::string_view control) const {
    std::lock_guard lock(mutex_);
    const ControlState* c = findControl(window, control);
    return c ? c->entries : std::vector<std::string>{};
}

bool HeadlessWindowLayer::redrawHeld(std::string_view window, std::string_view control) const {
    std::lock_guard lock(mutex_);
    const ControlState* c = findControl(window, control);
    return c && c->redrawHeld;
}

int HeadlessWindowLayer::redrawHolds(std::string_view window, std::string_view control) const {
    std::lock_guard lock(mutex_);
    const ControlState* c = findControl(window, control);
    return c ? c->redrawHolds : 0;
}

std::vector<ShownMenu> HeadlessWindowLayer::shownMenus() const {
    std::lock_guard lock(mutex_);
    return shownMenus_;
}

void HeadlessWindowLayer::whileMenuOpen(std::function<void(const ShownMenu&)> hook) {
    std::lock_guard lock(mutex_);
    menuHook_ = std::move(hook);
}

std::pair<std::string, std::string> HeadlessWindowLayer::focused() const {
    std::lock_guard lock(mutex_);
    return focused_;
}

void HeadlessWindowLayer::onDispatch(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    dispatchHook_ = std::move(hook);
}

int HeadlessWindowLayer::dispatches() const {
    std::lock_guard lock(mutex_);
    return dispatches_;
}

}  // namespace veskaro::ui
