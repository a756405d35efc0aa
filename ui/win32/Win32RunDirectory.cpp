#include "ui/win32/Win32RunDirectory.h"

#include "platform/win32/Win32Api.h"

#include "platform/PathText.h"

namespace veskaro::ui::win32 {

std::wstring runDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) return {};
        if (got < path.size()) {
            path.resize(got);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);  // truncated: try a longer buffer
    }
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    path.resize(slash);
    return path;
}

std::string runDirectoryText(const std::wstring& runDir) {
    return platform::pathTextFromUtf16(std::u16string(runDir.begin(), runDir.end()))
        .value_or(std::string());
}

std::wstring currentDirectoryForm(const std::wstring& runDir) {
    if (runDir.empty() || runDir.back() == L':') return runDir + L"\\";
    return runDir;
}

}  // namespace veskaro::ui::win32
