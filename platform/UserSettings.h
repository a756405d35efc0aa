// The operator's own settings file, %APPDATA%\Veskaro\Veskaro.ini, beside no program:
// the same for every copy of Veskaro the operator runs.
#pragma once

#include <optional>
#include <string>

namespace veskaro::platform {

// Its bytes; nullopt when there is no such file or it cannot be read (Windows builds).
std::optional<std::string> readUserSettings();

}  // namespace veskaro::platform
