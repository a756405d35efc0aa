#include "ui/win32/Win32ControlName.h"

#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {
constexpr const wchar_t* kProp = L"VeskaroName";
}  // namespace

bool attachName(HWND hwnd, std::string_view nameCp936) {
    std::wstring wide = wideFromCp936(nameCp936);
    ATOM atom = GlobalAddAtomW(wide.c_str());
    if (atom == 0) return false;
    if (!SetPropW(hwnd, kProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)))) {
        GlobalDeleteAtom(atom);
        return false;
    }
    return true;
}

void detachName(HWND hwnd) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(hwnd, kProp)));
    if (atom != 0) GlobalDeleteAtom(atom);
}

}  // namespace veskaro::ui::win32
