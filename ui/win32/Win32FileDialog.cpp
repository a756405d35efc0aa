#include "ui/win32/Win32FileDialog.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "platform/PathText.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {

// The filter is pairs of texts, each ended by a NUL, the whole by one more.
std::wstring filterText(const OpenFileFilter& filter) {
    std::wstring filters = wideFromCp936(filter.label);
    filters.push_back(L'\0');
    filters += wideFromCp936(filter.patterns);
    filters.push_back(L'\0');
    filters.push_back(L'\0');
    return filters;
}

std::optional<std::string> pathOf(const wchar_t* chosen) {
    const std::wstring_view path(chosen);
    return platform::pathTextFromUtf16(std::u16string(path.begin(), path.end()));
}

// Room for a long path: the run directory may lie deep under a user's folder.
constexpr size_t kPathRoom = 32768;

// The fields an open and a save dialog share: the owner, the one filter and the file's
// room, holding name to begin with.
struct FileDialog {
    FileDialog(HWND owner, const OpenFileFilter& filter, const std::wstring& name)
        : filters(filterText(filter)), file(kPathRoom, L'\0') {
        name.copy(file.data(), std::min(name.size(), file.size() - 1));
        fields.lStructSize = sizeof(fields);
        fields.hwndOwner = owner;
        fields.lpstrFilter = filters.c_str();
        fields.nFilterIndex = 1;
        fields.lpstrFile = file.data();
        fields.nMaxFile = static_cast<DWORD>(file.size());
    }
    // fields points into the members.
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    std::wstring filters;
    std::vector<wchar_t> file;
    OPENFILENAMEW fields{};
};

}  // namespace

std::optional<std::string> chooseFileToOpen(HWND owner, const OpenFileFilter& filter) {
    FileDialog dialog(owner, filter, {});
    // The program's current directory is its run directory, and stays so.
    dialog.fields.Flags =
        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog.fields)) return std::nullopt;
    return pathOf(dialog.file.data());
}

std::optional<std::string> chooseFileToSave(HWND owner, const OpenFileFilter& filter,
                                            std::string_view defaultName) {
    const std::wstring name = wideFromCp936(defaultName);
    FileDialog dialog(owner, filter, name);
    // The extension a name typed without one gets: the default name's, without its dot.
    const size_t dot = name.rfind(L'.');
    const std::wstring extension = dot == std::wstring::npos ? L"" : name.substr(dot + 1);
    dialog.fields.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.fields.Flags =
        OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog.fields)) return std::nullopt;
    return pathOf(dialog.file.data());
}

std::optional<std::string> chooseFolder(HWND owner) {
    // The dialog of the new style is a COM object: the UI thread joins a single-threaded
    // apartment for it, and leaves it again only when this call joined it.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    std::optional<std::string> chosen;
    if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse)) {
        // The file systems take paths of up to MAX_PATH characters.
        wchar_t path[MAX_PATH + 1] = {};
        if (SHGetPathFromIDListW(item, path)) chosen = pathOf(path);
        CoTaskMemFree(item);
    }
    if (SUCCEEDED(joined)) CoUninitialize();
    return chosen;
}

}  // namespace veskaro::ui::win32
