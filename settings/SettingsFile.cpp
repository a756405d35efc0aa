#include "settings/SettingsFile.h"

#include "platform/PathJoin.h"

namespace veskaro::settings {

SettingsFileBytes readSettingsFile(platform::FileSystem& files, std::string_view dir) {
    return platform::readWholeFile(files, platform::pathInDirectory(files, dir, kSettingsFileName),
                                   kLongestSettingsFile);
}

bool writeSettingsFile(platform::FileSystem& files, std::string_view dir, std::string_view bytes) {
    return platform::writeWholeFile(files, platform::pathInDirectory(files, dir, kSettingsFileName),
                                    bytes);
}

}  // namespace veskaro::settings
