// Whole-file reads and writes through the platform's file seam, so CSV paths with
// Chinese names work the same way table paths do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace veskaro::transfer {

// The file's bytes, read through a read-only open shared with writers, so a file that a
// spreadsheet program holds open reads too; nullopt with error set when it cannot be
// opened or read.
std::optional<std::string> readWholeFile(platform::FileSystem& files, std::string_view cp936Path,
                                         platform::FileError& error);

// Makes the file hold exactly bytes, creating it when missing, as platform::writeWholeFile
// does (PATH.new, flushed, then put in place): a failed export leaves the older file whole.
bool writeWholeFile(platform::FileSystem& files, std::string_view cp936Path, std::string_view bytes,
                    platform::FileError& error);

// A short English phrase for a file error, for messages.
std::string_view describeFileError(platform::FileError error);

}  // namespace veskaro::transfer
