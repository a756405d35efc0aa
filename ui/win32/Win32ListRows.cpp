#include "ui/win32/Win32ListRows.h"

#include "ui/win32/Win32Controls.h"

namespace veskaro::ui::win32 {

const OwnRows::Row* OwnRows::at(int32_t row) const {
    return row >= 0 && size_t(row) < rows_.size() ? &rows_[size_t(row)] : nullptr;
}

std::string OwnRows::cell(int32_t row, int32_t column) const {
    const Row* r = at(row);
    if (r == nullptr || column < 0 || size_t(column) >= r->cells.size()) return {};
    return r->cells[size_t(column)];
}

int32_t OwnRows::value(int32_t row) const {
    const Row* r = at(row);
    return r ? r->value : 0;
}

int32_t OwnRows::key(int32_t row) const {
    const Row* r = at(row);
    return r ? r->key : 0;
}

int32_t OwnRows::append(int32_t itemValue) {
    rows_.push_back({itemValue, 0, std::vector<std::string>(columns_)});
    return static_cast<int32_t>(rows_.size()) - 1;
}

bool OwnRows::setCell(int32_t row, int32_t column, std::string_view text) {
    if (row < 0 || size_t(row) >= rows_.size() || column < 0 || size_t(column) >= columns_)
        return false;
    rows_[size_t(row)].cells[size_t(column)] = std::string(text);
    return true;
}

void OwnRows::setKey(int32_t row, int32_t key) {
    if (row >= 0 && size_t(row) < rows_.size()) rows_[size_t(row)].key = key;
}

ControlState* ListRows::listState(std::string_view window, std::string_view control) const {
    ControlState* state = windows_.control(window, control);
    if (state == nullptr || state->form.kind != ControlKind::ListControl || state->hwnd == nullptr)
        return nullptr;
    return state;
}

const RowSource* ListRows::rowsOf(std::string_view window, std::string_view control) const {
    ControlState* state = listState(window, control);
    return state != nullptr ? state->rows.get() : nullptr;
}

void ListRows::clear(std::string_view window, std::string_view control) const {
    show(window, control, nullptr);
}

void ListRows::show(std::string_view window, std::string_view control,
                    std::shared_ptr<const RowSource> rows) const {
    ControlState* state = listState(window, control);
    if (state == nullptr) return;
    state->ownRows.reset();
    state->rows = std::move(rows);
    setListSelectedRow(state->hwnd, -1);
    setListRowCount(state->hwnd, state->rows ? state->rows->rowCount() : 0, false);
}

// The program's rows go once the layer's own start again.
int32_t ListRows::append(std::string_view window, std::string_view control,
                         int32_t itemValue) const {
    ControlState* state = listState(window, control);
    if (state == nullptr) return -1;
    if (!state->ownRows || state->rows != state->ownRows) {
        show(window, control, nullptr);
        state->ownRows = std::make_shared<OwnRows>(state->form.columns.size());
        state->rows = state->ownRows;
    }
    const int32_t row = state->ownRows->append(itemValue);
    setListRowCount(state->hwnd, state->ownRows->rowCount(), true);
    return row;
}

void ListRows::setCell(std::string_view window, std::string_view control, int32_t row,
                       int32_t column, std::string_view text) const {
    ControlState* state = listState(window, control);
    if (state == nullptr || !state->ownRows || state->rows != state->ownRows) return;
    if (state->ownRows->setCell(row, column, text)) redrawListRow(state->hwnd, row);
}

void ListRows::setKey(std::string_view window, std::string_view control, int32_t row,
                      int32_t key) const {
    ControlState* state = listState(window, control);
    if (state != nullptr && state->ownRows && state->rows == state->ownRows)
        state->ownRows->setKey(row, key);
}

std::string ListRows::cell(std::string_view window, std::string_view control, int32_t row,
                           int32_t column) const {
    ControlState* state = listState(window, control);
    if (state == nullptr || !state->rows) return {};
    if (row < 0 || row >= state->rows->rowCount() || column < 0 ||
        size_t(column) >= state->form.columns.size()) {
        return {};
    }
    return state->rows->cell(row, column);
}

int32_t ListRows::value(std::string_view window, std::string_view control, int32_t row) const {
    const RowSource* rows = rowsOf(window, control);
    return rows != nullptr && row >= 0 && row < rows->rowCount() ? rows->value(row) : 0;
}

int32_t ListRows::key(std::string_view window, std::string_view control, int32_t row) const {
    const RowSource* rows = rowsOf(window, control);
    return rows != nullptr && row >= 0 && row < rows->rowCount() ? rows->key(row) : 0;
}

int32_t ListRows::count(std::string_view window, std::string_view control) const {
    const RowSource* rows = rowsOf(window, control);
    return rows != nullptr ? rows->rowCount() : 0;
}

}  // namespace veskaro::ui::win32
