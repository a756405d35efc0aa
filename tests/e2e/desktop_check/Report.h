// The desktop check's output: one line per check, "ok NAME" or "FAIL NAME: details", and
// "note NAME: ..." for what the system does where no single answer is right.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veskaro::desktop_check {

void check(bool ok, const std::string& name, const std::string& details = "");
void note(const std::string& name, const std::string& what);
// How many checks failed so far.
int failures();

// Bytes as C escapes, so that CP936 output reads the same on any terminal.
std::string escaped(std::string_view bytes);
std::string hex(uint64_t value);

}  // namespace veskaro::desktop_check
