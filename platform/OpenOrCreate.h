// A file of the program's own that the first writer makes: opened when it is there,
// created when not, and opened after all when another process made it meanwhile.
#pragma once

#include <memory>
#include <string_view>

#include "platform/File.h"

namespace veskaro::platform {

std::unique_ptr<File> openOrCreate(FileSystem& files, std::string_view path);
// The same, with why it could not be had (None when it was).
std::unique_ptr<File> openOrCreate(FileSystem& files, std::string_view path, FileError& error);

}  // namespace veskaro::platform
