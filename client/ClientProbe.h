// What the tracker knows of the client: resolved at start-up and again for each new
// client process whose window a tick finds; the window is looked up on every tick.
// A client whose window has gone is forgotten until a window is found again.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/DesktopWindows.h"

namespace veskaro::client {

struct ClientProbe {
    platform::ProcessId processId = 0;
    // The file version of its module, and whether it is the build the layout belongs
    // to. Only then are the addresses read and the memory at them followed.
    std::optional<platform::FileVersion> version;
    bool layoutApplies = false;
    uint32_t wxidAddress = 0;      // of the open conversation's WXID, UTF-16LE
    uint32_t nicknameAddress = 0;  // of its nickname, UTF-16LE
    platform::WindowHandle clientWindow = 0;
    // A tick found this process's window. Once it is gone the process is forgotten.
    bool windowSeen = false;
};

}  // namespace veskaro::client
