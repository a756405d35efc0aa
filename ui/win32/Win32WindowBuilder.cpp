#include "ui/win32/Win32WindowBuilder.h"

#include <string>

#include "ui/win32/Win32ControlName.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32FormClass.h"
#include "ui/win32/Win32Menu.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

bool WindowBuilder::load(const WindowForm& form) {
    if (WindowState* open = windows_.find(form.name)) {
        if (IsIconic(open->hwnd)) ShowWindow(open->hwnd, SW_RESTORE);
        SetForegroundWindow(open->hwnd);
        return true;
    }
    return create(form);
}

bool WindowBuilder::create(const WindowForm& form) {
    std::wstring className = registerFormClass(form);
    if (className.empty()) return false;
    HWND owner = nullptr;
    if (!form.owner.empty()) {
        if (const WindowState* ownerWindow = windows_.find(form.owner)) owner = ownerWindow->hwnd;
    }
    WindowState* window = &windows_.add(form.name);
    window->procedure = &procedure_;

    int x = (GetSystemMetrics(SM_CXSCREEN) - form.outerWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - form.outerHeight) / 2;
    std::wstring caption = wideFromCp936(form.caption);
    // Fixed single border with a title bar, system menu and minimise box; no maximise box
    // and no sizing frame.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // An owned window goes on its owner's taskbar button.
    const DWORD exStyle = owner != nullptr ? 0 : WS_EX_APPWINDOW;
    HWND hwnd =
        CreateWindowExW(exStyle, className.c_str(), caption.c_str(), style, x, y, form.outerWidth,
                        form.outerHeight, owner, nullptr, GetModuleHandleW(nullptr), window);
    if (hwnd == nullptr) {
        // A window that got as far as its destruction has dropped its model already.
        windows_.remove(form.name, window);
        return false;
    }
    attachName(hwnd, form.name);
    if (!createControls(*window, form) || !buildMenus(*window, form.menu) ||
        !appendSystemMenuItems(*window, form.systemMenuItems)) {
        DestroyWindow(hwnd);
        return false;
    }
    window->eventsOn = true;
    window->loaded = true;
    std::string name = form.name;
    bindings_.raise(*window, "", Event::Created);
    // The created handler may have let the operator close the window meanwhile.
    WindowState* still = windows_.find(name);
    if (still != nullptr && still->hwnd == hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
    }
    return true;
}

bool WindowBuilder::createControls(WindowState& window, const WindowForm& form) {
    HWND previous = nullptr;
    int id = 0;
    for (const ControlForm& controlForm : form.controls) {
        ++id;
        window.controls.push_back(std::make_unique<ControlState>());
        ControlState& control = *window.controls.back();
        control.form = controlForm;
        if (controlForm.kind == ControlKind::Timer) {
            // The timer counts from the window's creation.
            control.timerId = static_cast<UINT_PTR>(id);
            if (controlForm.intervalMs > 0 &&
                SetTimer(window.hwnd, control.timerId, static_cast<UINT>(controlForm.intervalMs),
                         nullptr) == 0) {
                return false;
            }
            continue;
        }
        ChildPlace place;
        place.parent = window.hwnd;
        place.id = id;
        place.left = controlForm.left;
        place.top = controlForm.top;
        place.width = controlForm.width;
        place.height = controlForm.height;
        // Sibling clipping makes overlapping controls paint in stacking order.
        place.baseStyle = WS_CHILD | WS_CLIPSIBLINGS | (controlForm.shown ? WS_VISIBLE : 0) |
                          (controlForm.disabled ? WS_DISABLED : 0);
        control.hwnd = createControl(place, control);
        if (control.hwnd == nullptr) return false;
        attachName(control.hwnd, controlForm.name);
        // Earlier controls lie on top: each goes just below the one before it.
        SetWindowPos(control.hwnd, previous != nullptr ? previous : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control.hwnd;
    }
    return true;
}

}  // namespace veskaro::ui::win32
