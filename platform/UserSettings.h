// The operator's own files in %APPDATA%\Veskaro, beside no program: the same for every
// copy of Veskaro the operator runs. The settings file there is Veskaro.ini.
#pragma once

#include <optional>
#include <string>

namespace veskaro::platform {

// Its bytes; nullopt when there is no such file or it cannot be read (Windows builds).
std::optional<std::string> readUserSettings();
// The directory %APPDATA%\Veskaro as path text (PathText.h), made when missing; nullopt
// when it is not there and cannot be made (Windows builds).
std::optional<std::string> userDirectory();

}  // namespace veskaro::platform
