#include "platform/PathJoin.h"

#include "platform/Cp936.h"

namespace veskaro::platform {

std::string pathInDirectory(const FileSystem& files, std::string_view dir, std::string_view name) {
    std::string path(dir);
    const size_t lastAlone = lastSingleByte(dir, [](char) { return true; });
    const bool endsInSeparator =
        !dir.empty() && lastAlone == dir.size() - 1 && files.isSeparator(dir.back());
    if (!endsInSeparator) path += kDirectorySeparator;
    path += name;
    return path;
}

}  // namespace veskaro::platform
