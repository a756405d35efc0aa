// Property reads and writes of open windows and their controls. A property the addressed
// window or control does not have reads as its type's empty value and writes nothing.
// UI thread only.
#pragma once

#include <string_view>

#include "ui/WindowLayer.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class Properties {
public:
    explicit Properties(const WindowRegistry& windows) : windows_(windows) {}
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    Value get(std::string_view window, std::string_view control, Property property) const;
    void set(std::string_view window, std::string_view control, Property property,
             const Value& value) const;

private:
    const WindowRegistry& windows_;
};

}  // namespace veskaro::ui::win32
