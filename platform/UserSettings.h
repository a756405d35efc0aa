// The operator's own files in %APPDATA%\Veskaro, beside no program: the same for every
// copy of Veskaro the operator runs. The settings file there is Veskaro.ini.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

// Its bytes; nullopt when there is no such file, it cannot be read or it is longer than
// any settings file of ours (Windows builds).
std::optional<std::string> readUserSettings();
// Puts bytes in its place in one step (platform/SettingsFile.h); false when they could
// not be written, the old file then as it was (Windows builds).
bool writeUserSettings(std::string_view bytes);
// The directory %APPDATA%\Veskaro as path text (PathText.h), made when missing; nullopt
// when it is not there and cannot be made (Windows builds).
std::optional<std::string> userDirectory();

}  // namespace veskaro::platform
