// The operator's directory under the roaming application data.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <string>

#include "platform/PathText.h"
#include "platform/UserDirectory.h"

namespace veskaro::platform {

namespace {

std::wstring userDirectoryPath() {
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (length == 0) return {};
    std::wstring dir(length, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"APPDATA", dir.data(), length);
    if (got == 0 || got >= length) return {};
    dir.resize(got);
    return dir + L"\\Veskaro";
}

}  // namespace

std::optional<std::string> userDirectory() {
    const std::wstring dir = userDirectoryPath();
    if (dir.empty()) return std::nullopt;
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return std::nullopt;
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return pathTextFromUtf16(std::u16string(dir.begin(), dir.end()));
}

}  // namespace veskaro::platform
