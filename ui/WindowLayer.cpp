#include "ui/WindowLayer.h"

#include <algorithm>

namespace veskaro::ui {

int32_t limitPosition(int32_t value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

int32_t limitSize(int32_t value) { return std::clamp(value, 0, kCoordinateLimit); }

int32_t limitSelectedRow(int32_t value) { return std::max(value, -1); }

std::string WindowLayer::text(std::string_view window, std::string_view control,
                              Property property) {
    const Value v = get(window, control, property);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

int32_t WindowLayer::integer(std::string_view window, std::string_view control, Property property) {
    const Value v = get(window, control, property);
    const int32_t* n = std::get_if<int32_t>(&v);
    if (n) return *n;
    return property == Property::SelectedRow ? -1 : 0;
}

bool WindowLayer::flag(std::string_view window, std::string_view control, Property property) {
    const Value v = get(window, control, property);
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

}  // namespace veskaro::ui
