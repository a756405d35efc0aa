// The operator's own files in %APPDATA%\Veskaro, beside no program: the same for every
// copy of Veskaro the operator runs (the settings file Veskaro.ini, the use counts).
#pragma once

#include <optional>
#include <string>

namespace veskaro::platform {

// The directory %APPDATA%\Veskaro as path text (PathText.h), made when missing; nullopt
// when it is not there and cannot be made (Windows builds).
std::optional<std::string> userDirectory();

}  // namespace veskaro::platform
