// The title of the program's message boxes that tell the operator something.
#pragma once

namespace veskaro::ui {

inline constexpr const char* kMessageTitle = "\xcc\xe1\xca\xbe" /* 提示 */;

}  // namespace veskaro::ui
