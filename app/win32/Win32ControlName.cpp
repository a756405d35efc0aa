#include "app/win32/Win32ControlName.h"

#include "platform/win32/Win32Api.h"  // before the other Windows headers
#include <commctrl.h>

#include "app/win32/Win32UiText.h"

namespace veskaro::app::win32 {

namespace {

constexpr const wchar_t* kProp = L"VeskaroName";
constexpr UINT_PTR kSubclassId = 0x5645;  // 'VE'

// The window's last message is the only place every control passes through on its way
// out, whoever destroys it.
LRESULT CALLBACK dropNameOnDestroy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                   DWORD_PTR) {
    if (msg == WM_NCDESTROY) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(hwnd, kProp)));
        if (atom != 0) GlobalDeleteAtom(atom);
        RemoveWindowSubclass(hwnd, dropNameOnDestroy, kSubclassId);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

bool attachName(HWND hwnd, std::string_view nameCp936) {
    std::wstring wide = wideFromCp936(nameCp936);
    ATOM atom = GlobalAddAtomW(wide.c_str());
    if (atom == 0) return false;
    if (!SetPropW(hwnd, kProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom))) ||
        !SetWindowSubclass(hwnd, dropNameOnDestroy, kSubclassId, 0)) {
        RemovePropW(hwnd, kProp);
        GlobalDeleteAtom(atom);
        return false;
    }
    return true;
}

}  // namespace veskaro::app::win32
