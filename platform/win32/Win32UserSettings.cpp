// The operator's directory under the roaming application data; the settings file in it
// is read and written through the file seam (platform/SettingsFile.h).
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <string>
#include <string_view>
#include <utility>

#include "platform/File.h"
#include "platform/PathText.h"
#include "platform/SettingsFile.h"
#include "platform/UserSettings.h"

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

std::optional<std::string> readUserSettings() {
    const std::optional<std::string> dir = userDirectory();
    if (!dir) return std::nullopt;
    SettingsFileBytes file = readSettingsFile(nativeFileSystem(), *dir);
    if (file.state != SettingsFileBytes::State::Read) return std::nullopt;
    return std::move(file.bytes);
}

bool writeUserSettings(std::string_view bytes) {
    const std::optional<std::string> dir = userDirectory();
    return dir && writeSettingsFile(nativeFileSystem(), *dir, bytes);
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
