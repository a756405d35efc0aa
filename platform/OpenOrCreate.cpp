#include "platform/OpenOrCreate.h"

namespace veskaro::platform {

std::unique_ptr<File> openOrCreate(FileSystem& files, std::string_view path) {
    FileError error = FileError::None;
    return openOrCreate(files, path, error);
}

std::unique_ptr<File> openOrCreate(FileSystem& files, std::string_view path, FileError& error) {
    error = FileError::None;
    auto file = files.openExisting(path, error);
    if (file || error != FileError::NotFound) return file;
    file = files.createNew(path, error);
    if (file || error != FileError::AccessDenied) return file;
    return files.openExisting(path, error);  // another process made it meanwhile
}

}  // namespace veskaro::platform
