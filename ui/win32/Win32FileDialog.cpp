#include "ui/win32/Win32FileDialog.h"

#include <commdlg.h>

#include <vector>

#include "platform/PathText.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

std::optional<std::string> chooseFileToOpen(HWND owner, const OpenFileFilter& filter) {
    // The filter is pairs of texts, each ended by a NUL, the whole by one more.
    std::wstring filters = wideFromCp936(filter.label);
    filters.push_back(L'\0');
    filters += wideFromCp936(filter.patterns);
    filters.push_back(L'\0');
    filters.push_back(L'\0');
    // Room for a long path: the run directory may lie deep under a user's folder.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // The program's current directory is its run directory, and stays so.
    dialog.Flags =
        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    const std::wstring_view chosen(file.data());
    return platform::pathTextFromUtf16(std::u16string(chosen.begin(), chosen.end()));
}

}  // namespace veskaro::ui::win32
