// The rows of open windows' list controls. A control of another kind, or one that is not
// there, is left alone and reads as empty. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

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

private:
    HWND list(std::string_view window, std::string_view control) const {
        return windows_.controlWindow(window, control, ControlKind::ListControl);
    }
    // The list's model, when it is a list with its window.
    ControlState* listState(std::string_view window, std::string_view control) const;

    const WindowRegistry& windows_;
};

}  // namespace veskaro::ui::win32
