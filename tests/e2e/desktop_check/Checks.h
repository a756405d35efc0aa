// The groups of checks that live in files of their own, and the child processes they
// start (this program run with a mode as its first argument).
#pragma once

#include <string>

#include "platform/Clipboard.h"
#include "platform/Desktop.h"

namespace veskaro::desktop_check {

void checkClipboard(platform::Clipboard& clipboard);
void checkWindowStates(const platform::Desktop& desktop);

// Child modes; each returns the child's exit code.
// Opens the clipboard with a window of its own, reads the Unicode text: 0 when it is
// expected, 3 when another text, 4 when the clipboard did not open, 5 when it had none.
int readClipboardChild(const std::wstring& expected);
// Puts text back as the clipboard's contents through the platform's clipboard and ends:
// 0 when restore said it did.
int restoreClipboardChild(const std::wstring& text);

}  // namespace veskaro::desktop_check
