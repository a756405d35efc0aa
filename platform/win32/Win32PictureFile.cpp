// Picture files through the Windows Imaging Component.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include "platform/PictureFile.h"

namespace veskaro::platform {

// Not decoded yet on this platform.
std::optional<ClipboardPicture> loadPictureFile(std::string_view) { return std::nullopt; }

}  // namespace veskaro::platform
