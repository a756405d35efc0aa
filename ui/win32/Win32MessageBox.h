#pragma once

#include <string_view>

namespace veskaro::ui::win32 {

// One OK button, no owner, modal for the whole task. Its own message loop keeps
// dispatching, so the windows' timers go on ticking.
void showMessageBox(std::string_view textCp936, std::string_view titleCp936);
// The same with Yes and No, No the default (Enter keeps what is); true for Yes.
bool askYesNo(std::string_view textCp936, std::string_view titleCp936);

}  // namespace veskaro::ui::win32
