// The operator's settings file (Veskaro.ini) in a directory, through the file seam. It is
// read whole, and written whole to Veskaro.ini.new, flushed to the disk, which then
// replaces it in one step (platform/WholeFile.h): a process killed while writing, or a
// power cut, leaves the old file or the new one, never a mix of both nor an empty file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/File.h"
#include "platform/WholeFile.h"

namespace veskaro::settings {

inline constexpr const char* kSettingsFileName = "Veskaro.ini";
// Past this it is no settings file of ours.
inline constexpr size_t kLongestSettingsFile = size_t(1) << 16;

// Unreadable: there, but it could not be read or is longer than any of ours.
using SettingsFileBytes = platform::WholeFile;

SettingsFileBytes readSettingsFile(platform::FileSystem& files, std::string_view dir);
// False when the file could not be written or put in place; the old one is then as it
// was (a Veskaro.ini.new may be left, and is written over next time).
bool writeSettingsFile(platform::FileSystem& files, std::string_view dir, std::string_view bytes);

}  // namespace veskaro::settings
