#include "ui/win32/Win32Geometry.h"

namespace veskaro::ui::win32 {

namespace {

RECT placeOf(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent != nullptr) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

int32_t readGeometry(HWND hwnd, Property property) {
    RECT r = placeOf(hwnd);
    switch (property) {
        case Property::Left:
            return r.left;
        case Property::Top:
            return r.top;
        case Property::Width:
            return r.right - r.left;
        case Property::Height:
            return r.bottom - r.top;
        default:
            return 0;
    }
}

void writeGeometry(HWND hwnd, Property property, int32_t value) {
    RECT r = placeOf(hwnd);
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    switch (property) {
        case Property::Left:
            x = value;
            flags |= SWP_NOSIZE;
            break;
        case Property::Top:
            y = value;
            flags |= SWP_NOSIZE;
            break;
        case Property::Width:
            w = value;
            flags |= SWP_NOMOVE;
            break;
        case Property::Height:
            h = value;
            flags |= SWP_NOMOVE;
            break;
        default:
            return;
    }
    SetWindowPos(hwnd, nullptr, x, y, w, h, flags);
}

}  // namespace veskaro::ui::win32
