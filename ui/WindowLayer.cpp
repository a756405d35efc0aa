#include "ui/WindowLayer.h"

#include <algorithm>

namespace veskaro::ui {

int32_t limitPosition(int32_t value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

int32_t limitSize(int32_t value) { return std::clamp(value, 0, kCoordinateLimit); }

int32_t limitSelectedRow(int32_t value) { return std::max(value, -1); }

}  // namespace veskaro::ui
