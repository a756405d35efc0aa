// The entries of open windows' combo boxes. A control of another kind, or one that is not
// there, is left alone. UI thread only.
#pragma once

#include <string_view>

#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class ComboEntries {
public:
    explicit ComboEntries(const WindowRegistry& windows) : windows_(windows) {}
    ComboEntries(const ComboEntries&) = delete;
    ComboEntries& operator=(const ComboEntries&) = delete;

    // Also empties the edit field.
    void clear(std::string_view window, std::string_view control) const;
    void add(std::string_view window, std::string_view control, std::string_view text) const;

private:
    const WindowRegistry& windows_;
};

}  // namespace veskaro::ui::win32
