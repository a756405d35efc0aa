#include "settings/SettingsFile.h"

#include "platform/OpenOrCreate.h"
#include "platform/PathJoin.h"

namespace veskaro::settings {

SettingsFileBytes readSettingsFile(platform::FileSystem& files, std::string_view dir) {
    using State = SettingsFileBytes::State;
    platform::FileError error = platform::FileError::None;
    auto file =
        files.openForReading(platform::pathInDirectory(files, dir, kSettingsFileName), error);
    if (!file)
        return {error == platform::FileError::NotFound ? State::Missing : State::Unreadable, {}};
    const int64_t length = file->length();
    if (length < 0 || uint64_t(length) > kLongestSettingsFile) return {State::Unreadable, {}};
    std::string bytes(size_t(length), '\0');
    if (file->readAt(0, bytes.data(), bytes.size()) != length) return {State::Unreadable, {}};
    return {State::Read, std::move(bytes)};
}

bool writeSettingsFile(platform::FileSystem& files, std::string_view dir, std::string_view bytes) {
    const std::string path = platform::pathInDirectory(files, dir, kSettingsFileName);
    const std::string fresh = path + ".new";
    {
        auto file = openOrCreate(files, fresh);
        if (!file || !file->truncate(0)) return false;
        if (!bytes.empty() && !file->writeAt(0, bytes.data(), bytes.size())) return false;
        // On the disk before the rename is: a power cut after it must not find it empty.
        if (!file->flush()) return false;
    }  // closed before the replace: Windows will not move a file in use
    platform::FileError error = platform::FileError::None;
    return files.replace(fresh, path, error);
}

}  // namespace veskaro::settings
