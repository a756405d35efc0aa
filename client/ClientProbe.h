// What the tracker knows of the client: resolved once at start-up, except the window,
// which every tick looks up again.
#pragma once

#include <cstdint>

#include "platform/Desktop.h"

namespace veskaro::client {

struct ClientProbe {
    platform::ProcessId processId = 0;
    uint32_t wxidAddress = 0;      // of the open conversation's WXID, UTF-16LE
    uint32_t nicknameAddress = 0;  // of its nickname, UTF-16LE
    platform::WindowHandle clientWindow = 0;
};

}  // namespace veskaro::client
