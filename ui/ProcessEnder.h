// Ends the process at once with an exit code: the program's exit, or a test's stand-in.
#pragma once

#include <functional>

namespace veskaro::ui {

using ProcessEnder = std::function<void(int exitCode)>;

}  // namespace veskaro::ui
