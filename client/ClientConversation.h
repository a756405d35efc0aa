// Where a reply goes: the client window, its process and the conversation open in it, as
// read at one moment. A paste compares the one it was clicked for with the one before
// each of its keys, so that a reply never lands in another window or conversation.
#pragma once

#include <string>

#include "platform/DesktopWindows.h"

namespace veskaro::client {

struct ClientConversation {
    platform::WindowHandle window = 0;  // 0: no client window
    platform::ProcessId process = 0;
    std::string wxid;  // empty: no conversation open, or the client is not read
    friend bool operator==(const ClientConversation&, const ClientConversation&) = default;
};

}  // namespace veskaro::client
