// The rows of open windows' list controls: the program's (show) or, appended one by one
// through the layer, the layer's own (OwnRows). The list-view holds none of them; it
// asks the control's rows as it draws. A control of another kind, or one that is not
// there, is left alone and reads as empty. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/RowSource.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

// Rows appended through the layer, with their texts, item values and keys.
class OwnRows : public RowSource {
public:
    explicit OwnRows(size_t columns) : columns_(columns) {}
    int32_t rowCount() const override { return static_cast<int32_t>(rows_.size()); }
    std::string cell(int32_t row, int32_t column) const override;
    int32_t value(int32_t row) const override;
    int32_t key(int32_t row) const override;

    int32_t append(int32_t itemValue);
    // False when the row or column is not there.
    bool setCell(int32_t row, int32_t column, std::string_view text);
    void setKey(int32_t row, int32_t key);

private:
    struct Row {
        int32_t value = 0;
        int32_t key = 0;
        std::vector<std::string> cells;
    };
    const Row* at(int32_t row) const;

    size_t columns_;
    std::vector<Row> rows_;
};

class ListRows {
public:
    explicit ListRows(const WindowRegistry& windows) : windows_(windows) {}
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    void clear(std::string_view window, std::string_view control) const;
    int32_t append(std::string_view window, std::string_view control, int32_t itemValue) const;
    void setCell(std::string_view window, std::string_view control, int32_t row, int32_t column,
                 std::string_view text) const;
    std::string cell(std::string_view window, std::string_view control, int32_t row,
                     int32_t column) const;
    int32_t value(std::string_view window, std::string_view control, int32_t row) const;
    int32_t count(std::string_view window, std::string_view control) const;
    void setKey(std::string_view window, std::string_view control, int32_t row, int32_t key) const;
    int32_t key(std::string_view window, std::string_view control, int32_t row) const;
    // The program's rows in place of any before; nullptr shows none. The selection goes.
    void show(std::string_view window, std::string_view control,
              std::shared_ptr<const RowSource> rows) const;

private:
    // The list's model, when it is a list with its window.
    ControlState* listState(std::string_view window, std::string_view control) const;
    // Its rows, when it has any.
    const RowSource* rowsOf(std::string_view window, std::string_view control) const;

    const WindowRegistry& windows_;
};

}  // namespace veskaro::ui::win32
