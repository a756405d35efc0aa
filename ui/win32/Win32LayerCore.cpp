#include "ui/win32/Win32LayerCore.h"

#include <vector>

#include "ui/win32/Win32ControlName.h"
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Font.h"
#include "ui/win32/Win32Menu.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {

constexpr int kIconResource = 1;

// One class per form, "Veskaro." and the form's name, so that tools tell the windows
// apart by class; only a form with an icon of its own gets the program's icon.
std::wstring registerFormClass(const WindowForm& form) {
    std::wstring className = L"Veskaro." + wideFromCp936(form.name);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, className.c_str(), &existing)) return className;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = topWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = className.c_str();
    if (form.ownIcon) {
        wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), 0));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                   IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    }
    if (RegisterClassExW(&wc) == 0) return {};
    return className;
}

}  // namespace

LayerCore::LayerCore() = default;

LayerCore::~LayerCore() {
    std::vector<HWND> open;
    for (auto& [name, window] : windows_) {
        window->eventsOn = false;
        window->loaded = false;
        open.push_back(window->hwnd);
    }
    for (HWND hwnd : open) DestroyWindow(hwnd);
}

void LayerCore::bind(std::string_view window, std::string_view control, Event event,
                     Handler handler) {
    handlers_[{std::string(window), std::string(control), event}] = std::move(handler);
}

WindowState* LayerCore::find(std::string_view window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

WindowState* LayerCore::findByHwnd(HWND hwnd) const {
    for (auto& [name, window] : windows_) {
        if (window->hwnd == hwnd) return window.get();
    }
    return nullptr;
}

bool LayerCore::load(const WindowForm& form) {
    if (WindowState* open = find(form.name)) {
        if (IsIconic(open->hwnd)) ShowWindow(open->hwnd, SW_RESTORE);
        SetForegroundWindow(open->hwnd);
        return true;
    }
    return create(form);
}

bool LayerCore::create(const WindowForm& form) {
    std::wstring className = registerFormClass(form);
    if (className.empty()) return false;
    auto owned = std::make_unique<WindowState>();
    WindowState* window = owned.get();
    window->layer = this;
    window->name = form.name;
    windows_[form.name] = std::move(owned);

    int x = (GetSystemMetrics(SM_CXSCREEN) - form.outerWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - form.outerHeight) / 2;
    std::wstring caption = wideFromCp936(form.caption);
    // Fixed single border with a title bar, system menu and minimise box; no maximise box
    // and no sizing frame.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, className.c_str(), caption.c_str(), style, x,
                                y, form.outerWidth, form.outerHeight, nullptr, nullptr,
                                GetModuleHandleW(nullptr), window);
    if (hwnd == nullptr) {
        auto left = windows_.find(form.name);
        if (left != windows_.end() && left->second.get() == window) windows_.erase(left);
        return false;
    }
    attachName(hwnd, form.name);
    if (!createControls(*window, form) || !buildMenus(*window, form.menu)) {
        DestroyWindow(hwnd);
        return false;
    }
    window->eventsOn = true;
    window->loaded = true;
    std::string name = form.name;
    raise(*window, "", Event::Created);
    // The created handler may have let the operator close the window meanwhile.
    WindowState* still = find(name);
    if (still != nullptr && still->hwnd == hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
    }
    return true;
}

bool LayerCore::createControls(WindowState& window, const WindowForm& form) {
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

void LayerCore::raise(WindowState& window, const std::string& control, Event event) {
    if (!window.eventsOn) return;
    auto found = handlers_.find({window.name, control, event});
    if (found == handlers_.end() || !found->second) return;
    // A copy: the handler may bind again, or the window may go while it runs.
    Handler handler = found->second;
    handler();
}

void LayerCore::close(WindowState& window) {
    if (window.closing) return;
    window.closing = true;
    HWND hwnd = window.hwnd;
    raise(window, "", Event::WillBeDestroyed);
    // The handler may have let the window go already.
    WindowState* still = findByHwnd(hwnd);
    if (still == nullptr) return;
    // Destroying sends focus losses and the like; the model's window is already gone.
    still->eventsOn = false;
    DestroyWindow(hwnd);
}

void LayerCore::forget(WindowState& window) {
    for (auto& control : window.controls) {
        if (control->timerId != 0) KillTimer(window.hwnd, control->timerId);
        releaseFont({control->font, control->ownsFont});
    }
    destroyMenus(window);
    bool endsLoop = window.loaded;
    auto found = windows_.find(window.name);
    if (found != windows_.end() && found->second.get() == &window) windows_.erase(found);
    bool anyLoaded = false;
    for (auto& [name, open] : windows_) anyLoaded = anyLoaded || open->loaded;
    if (endsLoop && !anyLoaded) PostQuitMessage(0);
}

int LayerCore::run() {
    bool anyLoaded = false;
    for (auto& [name, open] : windows_) anyLoaded = anyLoaded || open->loaded;
    if (!anyLoaded) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (handleKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void LayerCore::pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (handleKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool LayerCore::popupMenu(std::string_view window, std::string_view menuName, int x, int y) {
    WindowState* open = find(window);
    return open != nullptr && popUp(*open, std::string(menuName), x, y);
}

void LayerCore::popupMenuAtCursor(std::string_view window, std::string_view menuName, int dx,
                                  int dy) {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return;
    popupMenu(window, menuName, cursor.x + dx, cursor.y + dy);
}

}  // namespace veskaro::ui::win32
