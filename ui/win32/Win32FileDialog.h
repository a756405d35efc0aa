// The common file dialogs: open one existing file, save a file, choose a folder.
#pragma once

#include "platform/win32/Win32Api.h"

#include <optional>
#include <string>
#include <string_view>

#include "ui/WindowLayer.h"

namespace veskaro::ui::win32 {

// Modal to owner; its own message loop keeps dispatching, so timers go on ticking. The
// chosen file's path as path text, or nullopt when the operator cancelled or the dialog
// failed.
std::optional<std::string> chooseFileToOpen(HWND owner, const OpenFileFilter& filter);
// The same for a file to write, defaultName offered; the dialog asks before a file that
// exists is chosen, and adds the extension of defaultName to a name typed without one.
std::optional<std::string> chooseFileToSave(HWND owner, const OpenFileFilter& filter,
                                            std::string_view defaultName);
// The shell's folder dialog, for folders of the file system only.
std::optional<std::string> chooseFolder(HWND owner);

}  // namespace veskaro::ui::win32
