// A picture file as the clipboard offers it, for a reply that pastes a picture.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Clipboard.h"

namespace veskaro::platform {

// Decodes the file at path (path text, PathText.h): PNG, JPEG, BMP or GIF (its first
// frame), with the platform's own decoders. A PNG keeps its bytes as well. nullopt when
// the file is missing, cannot be read or decoded, or is too large to offer (Windows
// builds).
std::optional<ClipboardPicture> loadPictureFile(std::string_view path);

}  // namespace veskaro::platform
