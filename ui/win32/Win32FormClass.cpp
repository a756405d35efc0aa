#include "ui/win32/Win32FormClass.h"

#include "platform/win32/Win32Api.h"

#include "ui/win32/Win32UiText.h"
#include "ui/win32/Win32WindowProcedure.h"

namespace veskaro::ui::win32 {

namespace {

constexpr int kIconResource = 1;

}  // namespace

// Only a form with an icon of its own gets the program's icon.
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

}  // namespace veskaro::ui::win32
