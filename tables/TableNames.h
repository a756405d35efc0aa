// Names around a table: the default extension, the file title, the memo file's path and
// the rule for aliases. Paths and names are CP936; '\\' and '/' both separate
// directories, as on Windows.
#pragma once

#include <string>
#include <string_view>

namespace veskaro::tables {

// "name" becomes "name.EDB" and "name." becomes "name.EDB"; other names stay.
std::string withDefaultExtension(std::string_view path);
// The file name without its directory and its extension.
std::string fileTitle(std::string_view path);
// The file name without its directory.
std::string fileName(std::string_view path);
// The path with the file name's extension replaced by "EDT" (appended when it has none).
std::string memoPathOf(std::string_view path);
// A letter (half- or full-width) or a Chinese character first, then letters, digits
// (half- or full-width) or Chinese characters.
bool isValidAlias(std::string_view alias);

}  // namespace veskaro::tables
