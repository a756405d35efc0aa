// A small file of the program's own, read whole and written whole: the new bytes go to
// PATH.new, flushed to the disk, which then replaces PATH in one step, so a process
// killed (or a machine cut off) while writing leaves the old file or the new one, never
// a mix of both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace veskaro::platform {

struct WholeFile {
    enum class State {
        Read,
        Missing,
        Unreadable,  // there, but it could not be read or is longer than the caller's longest
    };
    State state = State::Missing;
    std::string bytes;  // Read: the whole file
};

WholeFile readWholeFile(FileSystem& files, std::string_view path, size_t longest);
// False when the file could not be written or put in place; the old one is then as it
// was (a PATH.new may be left, and is written over next time).
bool writeWholeFile(FileSystem& files, std::string_view path, std::string_view bytes);
// The same, with why it failed (None when it did not).
bool writeWholeFile(FileSystem& files, std::string_view path, std::string_view bytes,
                    FileError& error);

}  // namespace veskaro::platform
