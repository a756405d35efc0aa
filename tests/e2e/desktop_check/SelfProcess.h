// This program started again as a child with other arguments, to act as another process:
// a clipboard reader, a process that puts contents back and ends, an idle process.
#pragma once

#include "platform/win32/Win32Api.h"

#include <optional>
#include <string>

namespace veskaro::desktop_check {

struct Child {
    HANDLE process = nullptr;
    DWORD id = 0;
};

// args: what follows the program's path on its command line. nullopt when it did not start.
std::optional<Child> startSelf(const std::wstring& args);
// Serves this thread's messages (a reader's render requests among them) until the child
// ends or ms passed; its exit code, or nullopt when it did not end. Closes its handle.
std::optional<DWORD> awaitChild(const Child& child, DWORD ms);

}  // namespace veskaro::desktop_check
