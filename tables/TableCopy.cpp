// A table's files copied whole for a backup, under the locks that keep every writer out.
#include <memory>
#include <string>
#include <vector>

#include "platform/FileCopy.h"
#include "platform/PathJoin.h"
#include "tables/RecordTable.h"
#include "tables/TableNames.h"
#include "tables/TableRegistry.h"

namespace veskaro::tables {

namespace {

// Copies every byte of from into a new file at path: the bytes copied, or the failure;
// made tells whether the new file was made, so that a failed copy is removed and a file
// that was there before is not.
Failure copyFile(platform::FileSystem& files, platform::File& from, const std::string& path,
                 uint64_t& copied, bool& made) {
    platform::FileError error = platform::FileError::None;
    std::unique_ptr<platform::File> to = files.createNew(path, error);
    made = to != nullptr;
    if (!to) return failureOf(error);
    // The file cannot shrink while its whole-file lock is held: one that ends early is
    // damage, told as a read that failed.
    if (!platform::copyFileBytes(from, *to, copied, error)) return failureOf(error);
    return Failure::None;
}

}  // namespace

std::optional<std::vector<TableRegistry::CopiedFile>> TableRegistry::copyFilesTo(
    std::string_view name, std::string_view folder) {
    const std::optional<size_t> found = named(name);
    if (!found) {
        setFailure(Failure::TableNotOpen);
        return std::nullopt;
    }
    RecordTable& t = *tables_[*found];
    Failure f = t.locks().acquireWholeFile();
    if (f != Failure::None) {
        setFailure(f);
        return std::nullopt;
    }
    if (t.memo) {
        f = t.memo->locks().acquireWholeFile();
        if (f != Failure::None) {
            t.locks().releaseWholeFile();
            setFailure(f);
            return std::nullopt;
        }
    }
    std::vector<CopiedFile> copies;
    struct Source {
        platform::File* file;
        std::string name;
    };
    std::vector<Source> sources{{&t.file(), fileName(t.fullPath)}};
    if (t.memo) sources.push_back({&t.memo->file(), fileName(memoPathOf(t.fullPath))});
    for (const Source& source : sources) {
        CopiedFile copy{platform::pathInDirectory(files_, folder, source.name), 0};
        bool made = false;
        f = copyFile(files_, *source.file, copy.path, copy.bytes, made);
        // A copy that failed half-way is removed with those made before it.
        if (made) copies.push_back(std::move(copy));
        if (f != Failure::None) break;
    }
    if (t.memo) t.memo->locks().releaseWholeFile();
    t.locks().releaseWholeFile();
    if (f != Failure::None) {
        for (const CopiedFile& copy : copies) {
            platform::FileError ignored = platform::FileError::None;
            files_.removeFile(copy.path, ignored);
        }
        setFailure(f);
        return std::nullopt;
    }
    clearFailure();
    return copies;
}

}  // namespace veskaro::tables
