// The settings file under the operator's roaming application data, read whole.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <string>

#include "platform/PathText.h"
#include "platform/UserSettings.h"

namespace veskaro::platform {

namespace {

// Past this it is no settings file of ours.
constexpr DWORD kLongestSettings = 1 << 16;

std::wstring userDirectoryPath() {
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (length == 0) return {};
    std::wstring dir(length, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"APPDATA", dir.data(), length);
    if (got == 0 || got >= length) return {};
    dir.resize(got);
    return dir + L"\\Veskaro";
}

std::wstring settingsPath() {
    const std::wstring dir = userDirectoryPath();
    return dir.empty() ? dir : dir + L"\\Veskaro.ini";
}

}  // namespace

std::optional<std::string> readUserSettings() {
    const std::wstring path = settingsPath();
    if (path.empty()) return std::nullopt;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(kLongestSettings, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes.data(), kLongestSettings, &read, nullptr);
    CloseHandle(file);
    if (!ok) return std::nullopt;
    bytes.resize(read);
    return bytes;
}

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
