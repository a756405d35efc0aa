// CP936 text to and from the UTF-16 the W APIs take. Lossy on purpose: a character that
// CP936 cannot hold becomes '?', so a control's text always reads back as something.
#pragma once

#include <string>
#include <string_view>

namespace veskaro::ui::win32 {

std::wstring wideFromCp936(std::string_view text);
std::string cp936FromWide(std::wstring_view text);

}  // namespace veskaro::ui::win32
