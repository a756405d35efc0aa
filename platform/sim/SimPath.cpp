#include "platform/sim/SimPath.h"

#include "platform/Cp936.h"
#include "platform/SlashPath.h"

namespace veskaro::platform {

std::string simFullPath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return "";
    std::string full = path.front() == '/' ? normaliseSlashPath(path)
                                           : normaliseSlashPath("/sim/" + std::string(path));
    if (cp936CharacterCount(full) > 260) return "";
    return full;
}

}  // namespace veskaro::platform
