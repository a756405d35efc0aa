// Full paths of the simulated disk: relative paths live under "/sim/".
#pragma once

#include <string>
#include <string_view>

namespace veskaro::platform {

// The normalised absolute form of path, or "" when it is empty, holds a NUL or is
// longer than 260 characters.
std::string simFullPath(std::string_view path);

}  // namespace veskaro::platform
