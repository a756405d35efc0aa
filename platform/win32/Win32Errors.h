// GetLastError codes in the terms of FileError.
#pragma once

#include "platform/win32/Win32Api.h"

#include "platform/File.h"

namespace veskaro::platform {

FileError fileErrorFromWin32(DWORD code);

}  // namespace veskaro::platform
