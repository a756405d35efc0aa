// The directory that holds the executable, without a trailing separator ("C:" for a
// program in a drive's root, so that "C:" + "\\name" names a file there).
#pragma once

#include <string>

namespace veskaro::ui::win32 {

// Empty when the module path cannot be read.
std::wstring runDirectory();
// The same directory as the path text the table files are opened through: CP936, with
// escapes for characters CP936 lacks (a Korean user name), so no character is lost on
// the way to CreateFileW. Empty when runDir holds a lone surrogate.
std::string runDirectoryText(const std::wstring& runDir);
// The same directory in the form SetCurrentDirectoryW needs: "C:" alone would mean the
// drive's current directory, not its root.
std::wstring currentDirectoryForm(const std::wstring& runDir);

}  // namespace veskaro::ui::win32
