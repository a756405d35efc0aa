#include "platform/PathJoin.h"

#include "platform/Cp936.h"

namespace veskaro::platform {

std::string pathInDirectory(const FileSystem& files, std::string_view dir, std::string_view name) {
    std::string path(dir);
    const size_t lastAlone = lastSingleByte(dir, [](char) { return true; });
    const bool endsInSeparator =
        !dir.empty() && lastAlone == dir.size() - 1 && files.isSeparator(dir.back());
    // A file system that does not take the platform's separator (the simulated disk in the
    // Windows build) gets '/', which every one takes.
    if (!endsInSeparator)
        path += files.isSeparator(kDirectorySeparator[0]) ? kDirectorySeparator : "/";
    path += name;
    return path;
}

}  // namespace veskaro::platform
