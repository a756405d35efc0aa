// The desktop's three seams together, for the parts that use more than one of them (the
// paste: the client's window, its process's rights, the keys). Each part that needs only
// one takes that one.
#pragma once

#include "platform/DesktopWindows.h"
#include "platform/KeyInput.h"
#include "platform/ProcessMemory.h"

namespace veskaro::platform {

struct Desktop {
    ProcessMemory& processes;
    DesktopWindows& windows;
    KeyInput& keys;
};

// The platform's own (Windows builds).
Desktop systemDesktop();

}  // namespace veskaro::platform
