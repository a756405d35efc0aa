// The headless layer's list rows, combo box entries and focus: the state a test reads
// back, kept as the Win32 controls keep it.
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

HeadlessControl::Row* HeadlessWindowLayer::findRow(std::string_view window,
                                                   std::string_view control, int32_t row) {
    HeadlessControl* c = store_.findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl || row < 0 ||
        row >= static_cast<int32_t>(c->rows.size())) {
        return nullptr;
    }
    return &c->rows[static_cast<size_t>(row)];
}

void HeadlessWindowLayer::clearRows(std::string_view window, std::string_view control) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl) return;
    c->rows.clear();
    c->source.reset();
    c->selectedRow = -1;
    ++c->rowSettings;
}

int32_t HeadlessWindowLayer::appendRow(std::string_view window, std::string_view control,
                                       int32_t itemValue) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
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
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    if (!c || c->form.kind != ControlKind::ListControl) return;
    c->rows.clear();
    c->source = std::move(rows);
    c->selectedRow = -1;
    ++c->rowSettings;
}

void HeadlessWindowLayer::setCell(std::string_view window, std::string_view control, int32_t row,
                                  int32_t column, std::string_view text) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl::Row* r = findRow(window, control, row);
    if (!r || column < 0 || column >= static_cast<int32_t>(r->cells.size())) return;
    r->cells[static_cast<size_t>(column)] = std::string(text);
}

std::string HeadlessWindowLayer::cell(std::string_view window, std::string_view control,
                                      int32_t row, int32_t column) {
    std::lock_guard lock(store_.mutex());
    if (const HeadlessControl* c = store_.findControl(window, control); c && c->source) {
        const bool there = row >= 0 && row < c->source->rowCount() && column >= 0 &&
                           column < static_cast<int32_t>(c->form.columns.size());
        return there ? c->source->cell(row, column) : std::string();
    }
    HeadlessControl::Row* r = findRow(window, control, row);
    if (!r || column < 0 || column >= static_cast<int32_t>(r->cells.size())) return {};
    return r->cells[static_cast<size_t>(column)];
}

int32_t HeadlessWindowLayer::rowValue(std::string_view window, std::string_view control,
                                      int32_t row) {
    std::lock_guard lock(store_.mutex());
    if (const HeadlessControl* c = store_.findControl(window, control); c && c->source)
        return row >= 0 && row < c->source->rowCount() ? c->source->value(row) : 0;
    HeadlessControl::Row* r = findRow(window, control, row);
    return r ? r->value : 0;
}

void HeadlessWindowLayer::setRowKey(std::string_view window, std::string_view control, int32_t row,
                                    int32_t key) {
    std::lock_guard lock(store_.mutex());
    if (HeadlessControl::Row* r = findRow(window, control, row)) r->key = key;
}

int32_t HeadlessWindowLayer::rowKey(std::string_view window, std::string_view control,
                                    int32_t row) {
    std::lock_guard lock(store_.mutex());
    if (const HeadlessControl* c = store_.findControl(window, control); c && c->source)
        return row >= 0 && row < c->source->rowCount() ? c->source->key(row) : 0;
    HeadlessControl::Row* r = findRow(window, control, row);
    return r ? r->key : 0;
}

int32_t HeadlessWindowLayer::rowCount(std::string_view window, std::string_view control) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    return c ? shownRowCount(*c) : 0;
}

int HeadlessWindowLayer::rowSettings(std::string_view window, std::string_view control) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessControl* c = store_.findControl(window, control);
    return c ? c->rowSettings : 0;
}

void HeadlessWindowLayer::holdRedraw(std::string_view window, std::string_view control, bool hold) {
    std::lock_guard lock(store_.mutex());
    if (HeadlessControl* c = store_.findControl(window, control)) {
        c->redrawHeld = hold;
        if (hold) ++c->redrawHolds;
    }
}

void HeadlessWindowLayer::clearEntries(std::string_view window, std::string_view control) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    if (!c || c->form.kind != ControlKind::ComboBox) return;
    c->entries.clear();
    c->text.clear();
}

void HeadlessWindowLayer::addEntry(std::string_view window, std::string_view control,
                                   std::string_view text) {
    std::lock_guard lock(store_.mutex());
    HeadlessControl* c = store_.findControl(window, control);
    if (c && c->form.kind == ControlKind::ComboBox) c->entries.emplace_back(text);
}

// A disabled control, or one that is not there, takes no focus. The box that had it
// loses it.
void HeadlessWindowLayer::focus(std::string_view window, std::string_view control) {
    std::pair<std::string, std::string> lost;
    {
        std::lock_guard lock(store_.mutex());
        const HeadlessControl* c = store_.findControl(window, control);
        if (!c || c->disabled) return;
        std::pair<std::string, std::string>& focused = store_.focused();
        if (focused.first == window && focused.second == control) return;
        const HeadlessControl* before = store_.findControl(focused.first, focused.second);
        if (before && hasBoxEvents(before->form.kind)) lost = focused;
        focused = {std::string(window), std::string(control)};
    }
    if (!lost.first.empty()) input_.raise(lost.first, lost.second, Event::LostFocus);
}

std::vector<std::string> HeadlessWindowLayer::entries(std::string_view window,
                                                      std::string_view control) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessControl* c = store_.findControl(window, control);
    return c ? c->entries : std::vector<std::string>{};
}

bool HeadlessWindowLayer::redrawHeld(std::string_view window, std::string_view control) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessControl* c = store_.findControl(window, control);
    return c && c->redrawHeld;
}

int HeadlessWindowLayer::redrawHolds(std::string_view window, std::string_view control) const {
    std::lock_guard lock(store_.mutex());
    const HeadlessControl* c = store_.findControl(window, control);
    return c ? c->redrawHolds : 0;
}

std::pair<std::string, std::string> HeadlessWindowLayer::focused() const {
    std::lock_guard lock(store_.mutex());
    return store_.focused();
}

}  // namespace veskaro::ui
