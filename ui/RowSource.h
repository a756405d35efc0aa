// Rows that a list control shows without holding them: the list asks for a row's texts
// as it draws it, so a new set of rows costs no copy into the control.
//
// Threads: UI thread; the layer reads a source only there.
#pragma once

#include <cstdint>
#include <string>

namespace veskaro::ui {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int32_t rowCount() const = 0;
    // A row's text in a column, CP936; "" for a row or column that is not there.
    virtual std::string cell(int32_t row, int32_t column) const = 0;
    // A row's item value and key (WindowLayer::rowKey); 0 for a row that is not there.
    virtual int32_t value(int32_t row) const = 0;
    virtual int32_t key(int32_t row) const = 0;
};

}  // namespace veskaro::ui
