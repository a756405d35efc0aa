// The settings file under the operator's roaming application data, read whole.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <string>

#include "platform/UserSettings.h"

namespace veskaro::platform {

namespace {

// Past this it is no settings file of ours.
constexpr DWORD kLongestSettings = 1 << 16;

std::wstring settingsPath() {
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (length == 0) return {};
    std::wstring dir(length, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"APPDATA", dir.data(), length);
    if (got == 0 || got >= length) return {};
    dir.resize(got);
    return dir + L"\\Veskaro\\Veskaro.ini";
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

}  // namespace veskaro::platform
