// Lexical clean-up of '/'-separated absolute paths, shared by the POSIX and the simulated
// file systems. Works on bytes: neither '/' nor '.' is ever a CP936 trail byte.
#pragma once

#include <string>
#include <string_view>

namespace veskaro::platform {

// Drops "." parts and repeated '/', resolves ".." against the part before it (".." at
// the root stays at the root) and drops a trailing '/'. path must start with '/'.
std::string normaliseSlashPath(std::string_view path);

}  // namespace veskaro::platform
