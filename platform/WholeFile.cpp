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
    FileError error = FileError::None;
    return writeWholeFile(files, path, bytes, error);
}

bool writeWholeFile(FileSystem& files, std::string_view path, std::string_view bytes,
                    FileError& error) {
    const std::string fresh = std::string(path) + ".new";
    {
        auto file = openOrCreate(files, fresh, error);
        if (!file) return false;
        const bool written = file->truncate(0) &&
                             (bytes.empty() || file->writeAt(0, bytes.data(), bytes.size())) &&
                             file->flush();
        if (!written) {
            error = file->error();
            return false;
        }
    }  // closed before the replace: Windows will not move a file in use
    return files.replace(fresh, path, error);
}

}  // namespace veskaro::platform
