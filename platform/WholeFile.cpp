#include "platform/WholeFile.h"

#include "platform/OpenOrCreate.h"

namespace veskaro::platform {

WholeFile readWholeFile(FileSystem& files, std::string_view path, size_t longest) {
    using State = WholeFile::State;
    FileError error = FileError::None;
    auto file = files.openForReading(path, error);
    if (!file) return {error == FileError::NotFound ? State::Missing : State::Unreadable, {}};
    const int64_t length = file->length();
    if (length < 0 || uint64_t(length) > longest) return {State::Unreadable, {}};
    std::string bytes(size_t(length), '\0');
    if (file->readAt(0, bytes.data(), bytes.size()) != length) return {State::Unreadable, {}};
    return {State::Read, std::move(bytes)};
}

bool writeWholeFile(FileSystem& files, std::string_view path, std::string_view bytes) {
    const std::string fresh = std::string(path) + ".new";
    {
        auto file = openOrCreate(files, fresh);
        if (!file || !file->truncate(0)) return false;
        if (!bytes.empty() && !file->writeAt(0, bytes.data(), bytes.size())) return false;
        if (!file->flush()) return false;
    }  // closed before the replace: Windows will not move a file in use
    FileError error = FileError::None;
    return files.replace(fresh, path, error);
}

}  // namespace veskaro::platform
