// The common file-open dialog, for one existing file.
#pragma once

#include "platform/win32/Win32Api.h"

#include <optional>
#include <string>

#include "ui/WindowLayer.h"

namespace veskaro::ui::win32 {

// Modal to owner; its own message loop keeps dispatching, so timers go on ticking. The
// chosen file's path as path text, or nullopt when the operator cancelled or the dialog
// failed.
std::optional<std::string> chooseFileToOpen(HWND owner, const OpenFileFilter& filter);

}  // namespace veskaro::ui::win32
