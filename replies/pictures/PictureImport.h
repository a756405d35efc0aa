// Brings a picture file the operator chose into the folder 图片 beside the reply table,
// under a name a {图片:NAME} token can carry (PasteParts.h). The copy never replaces a
// file: a name that is taken gets a number before its extension (收款码 (2).png, then
// (3)...), claimed by a rename that refuses a taken name, so two editors at once keep
// both pictures. The bytes go to a scratch file in the folder first, so a copy that
// fails leaves no half picture under the name, and the scratch file is removed.
//
// Threads: any; the file system's calls only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace veskaro::replies {

// Whether the file at path (path text) is a picture the platform can decode.
using PictureCheck = std::function<bool(std::string_view path)>;

struct PictureImport {
    enum class Outcome {
        Copied,      // a copy now in the folder under name
        InFolder,    // the file was in the folder already: its own name, no copy
        NotPicture,  // nothing copied
        ReadFailed,  // the chosen file could not be read; nothing copied
        CopyFailed,  // the folder could not be made or written; nothing left behind
    };
    Outcome outcome = Outcome::CopyFailed;
    std::string name;  // Copied, InFolder: the file's name in the folder, CP936
    platform::FileError error = platform::FileError::None;  // ReadFailed, CopyFailed
};

// chosen and folder are path text; the folder is made when it is missing.
PictureImport importPicture(platform::FileSystem& files, std::string_view folder,
                            std::string_view chosen, const PictureCheck& isPicture);

// Whether a token carries name whole: a plain file name (isPlainFileName) without braces.
bool tokenCarries(std::string_view name);
// The name a file named name (path text) takes in the folder before numbering: its own
// when a token carries it, else 图片 with its extension (or none when no token would
// carry that either).
std::string tokenFileName(std::string_view name);
// The nth name tried for a file: name itself for 1, else "STEM (n).EXT".
std::string numberedName(std::string_view name, int n);

}  // namespace veskaro::replies
