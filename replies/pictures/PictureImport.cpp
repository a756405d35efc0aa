/*
 * Takes a chosen picture into the reply pictures' folder and reports the name it has there. A file
 * already in that folder under a name a token can carry is used as it is. Otherwise its bytes go
 * to a newly created scratch file, both files are closed, and the scratch file is renamed to the
 * first free numbered name. The name helpers walk CP936 text by character, because a trail byte
 * can equal an ASCII character. No state is kept between calls.
 */
#include "replies/pictures/PictureImport.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Cp936.h"
#include "platform/PathJoin.h"
#include "replies/paste/PasteParts.h"

namespace veskaro::replies {

namespace {

using platform::FileError;
using Outcome = PictureImport::Outcome;

// Numbers past this mean something other than taken names is wrong.
constexpr int kMostNumbers = 9999;
// Scratch names run from ~copy-1.tmp to ~copy-100.tmp; when all are taken the import fails.
constexpr int kMostScratchNames = 100;
constexpr size_t kCopyChunk = 64 * 1024;

// Where the last separator of path stands (never a CP936 trail byte), or npos.
size_t lastSeparator(const platform::FileSystem& files, std::string_view path) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        // A lead byte takes the next byte with it, so a trail byte equal to a backslash does not
        // split the path inside a character.
        if (platform::isCp936LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i;
        } else if (files.isSeparator(path[i])) {
            found = i;
        }
    }
    return found;
}

bool isDot(char c) { return c == '.'; }

// The extension of name with its dot, or "" for none (a leading dot is no extension).
std::string_view extensionOf(std::string_view name) {
    // The last dot counts: "a.b.png" gives ".png", while ".png" gives none, so its whole name is
    // the stem.
    const size_t dot = platform::lastSingleByte(name, isDot);
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot);
}

// Compares the full paths as text. When the folder's path cannot be resolved the answer is false,
// and the caller then goes on to copy.
bool inFolder(platform::FileSystem& files, std::string_view folder, std::string_view directory) {
    const std::string a = files.fullPath(folder);
    const std::string b = files.fullPath(directory);
    // Windows names a folder by any case of its letters.
    return !a.empty() && platform::equalsIgnoringCase(a, b);
}

PictureImport failed(Outcome outcome, FileError error) { return {outcome, {}, error}; }

// A scratch file of the folder's own, created new so that no other copy shares it.
std::unique_ptr<platform::File> createScratch(platform::FileSystem& files, std::string_view folder,
                                              std::string& path, FileError& error) {
    for (int n = 1; n <= kMostScratchNames; ++n) {
        path = platform::pathInDirectory(files, folder, "~copy-" + std::to_string(n) + ".tmp");
        std::unique_ptr<platform::File> file = files.createNew(path, error);
        if (file) return file;
        // A name taken (by a copy under way) is tried no further; anything else ends it.
        FileError ignored{};
        // Opening the path tells a taken name from a folder that cannot be written. On the early
        // return, error still holds createNew's reason, which the caller reports.
        if (!files.openForReading(path, ignored)) return nullptr;
    }
    return nullptr;
}

// Copies source to target; the error of the side that failed.
bool copyBytes(platform::File& source, platform::File& target, bool& readFailed, FileError& error) {
    std::vector<uint8_t> buffer(kCopyChunk);
    for (uint64_t offset = 0;;) {
        const int64_t got = source.readAt(offset, buffer.data(), buffer.size());
        if (got < 0) {
            readFailed = true;
            error = source.error();
            return false;
        }
        if (got == 0) return true;
        // Writes at the offset just read, and only the bytes got, since the last chunk is usually
        // shorter than the buffer.
        if (!target.writeAt(offset, buffer.data(), static_cast<size_t>(got))) {
            error = target.error();
            return false;
        }
        offset += static_cast<uint64_t>(got);
    }
}

}  // namespace

bool tokenCarries(std::string_view name) {
    if (!isPlainFileName(name)) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // A CP936 trail byte can have the value of a brace; skipping it keeps such a character
        // from being refused.
        if (platform::isCp936LeadByte(static_cast<unsigned char>(name[i]))) {
            ++i;
        } else if (name[i] == '{' || name[i] == '}') {
            return false;
        }
    }
    return true;
}

std::string tokenFileName(std::string_view name) {
    if (tokenCarries(name)) return std::string(name);
    // "a{1}.png" becomes 图片.png; with a brace in the extension, as in "a.p{g", only 图片 is left.
    const std::string safe = std::string(kPictureFolder) + std::string(extensionOf(name));
    return tokenCarries(safe) ? safe : std::string(kPictureFolder);
}

std::string numberedName(std::string_view name, int n) {
    if (n <= 1) return std::string(name);
    const std::string_view extension = extensionOf(name);
    // For "a.png" and 2 the stem is "a" and the result "a (2).png"; without an extension the
    // number goes at the end.
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
}

PictureImport importPicture(platform::FileSystem& files, std::string_view folder,
                            std::string_view chosen, const PictureCheck& isPicture) {
    const size_t separator = lastSeparator(files, chosen);
    const std::string_view ownName =
        separator == std::string_view::npos ? chosen : chosen.substr(separator + 1);
    const std::string_view directory =
        separator == std::string_view::npos ? std::string_view(".") : chosen.substr(0, separator);
    if (!isPicture(chosen)) return failed(Outcome::NotPicture, FileError::None);
    // Both conditions are needed: a file in the folder whose name has braces is still copied, to
    // get a name a token can carry.
    if (tokenCarries(ownName) && inFolder(files, folder, directory))
        return {Outcome::InFolder, std::string(ownName), FileError::None};

    FileError error{};
    std::unique_ptr<platform::File> source = files.openForReading(chosen, error);
    if (!source) return failed(Outcome::ReadFailed, error);
    if (!files.makeDirectory(folder, error)) return failed(Outcome::CopyFailed, error);
    std::string scratchPath;
    std::unique_ptr<platform::File> scratch = createScratch(files, folder, scratchPath, error);
    if (!scratch) return failed(Outcome::CopyFailed, error);
    // Ends each failure after the scratch file exists. The file is closed before it is removed,
    // and a failed removal does not hide the reason passed in.
    const auto dropScratch = [&](Outcome outcome, FileError why) {
        scratch.reset();
        FileError ignored{};
        files.removeFile(scratchPath, ignored);
        return failed(outcome, why);
    };
    bool readFailed = false;
    if (!copyBytes(*source, *scratch, readFailed, error))
        return dropScratch(readFailed ? Outcome::ReadFailed : Outcome::CopyFailed, error);
    // Windows renames no file that is open.
    scratch.reset();
    source.reset();

    const std::string name = tokenFileName(ownName);
    for (int n = 1; n <= kMostNumbers; ++n) {
        const std::string candidate = numberedName(name, n);
        // tokenFileName looked at the name without its number, so each numbered candidate is
        // checked again.
        if (!tokenCarries(candidate)) return dropScratch(Outcome::CopyFailed, FileError::BadPath);
        if (files.renameNew(scratchPath, platform::pathInDirectory(files, folder, candidate),
                            error)) {
            return {Outcome::Copied, candidate, FileError::None};
        }
        // Only a taken name moves on to the next number; another error would most likely repeat
        // for each one.
        if (error != FileError::Exists) return dropScratch(Outcome::CopyFailed, error);
    }
    return dropScratch(Outcome::CopyFailed, FileError::Exists);
}

}  // namespace veskaro::replies
