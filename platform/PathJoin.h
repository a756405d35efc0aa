// A file's path from its directory and its name, for paths in CP936 (or path text).
#pragma once

#include <string>
#include <string_view>

#include "platform/File.h"

namespace veskaro::platform {

// dir, the platform's separator (or '/' for a file system that does not take it) unless
// dir already ends in one, then name. Only a byte
// that stands alone counts as a separator: the trail byte 0x5C of a double-byte
// character such as 淺 (9C 5C) is part of that character.
std::string pathInDirectory(const FileSystem& files, std::string_view dir, std::string_view name);

}  // namespace veskaro::platform
