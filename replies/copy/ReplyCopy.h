// The offline copy of the team's replies: the rows of the last whole fill (编号, 分类, 正文
// and the record's serial of each) and when that fill ran, in 常用回复副本.dat in the
// operator's own directory (%APPDATA%\Veskaro), which the list shows, read-only, while the
// shared table cannot be had (ReplyShare.h).
//
// The file is written whole and put in place in one step (platform/WholeFile.h): a process
// killed while writing leaves the old copy or the new one. It is text, one header line
// then lines of numbers, each text field given by its byte length and then its bytes
// (CP936, as the table holds them), and a checksum over all of it at the end:
//   VESKARO REPLY COPY 1
//   table LENGTH            then the table key's bytes and a line end
//   time SECONDS YEAR MONTH DAY HOUR MINUTE
//   rows COUNT
//   SERIAL NUMBER CATEGORYLENGTH BODYLENGTH    then the category, a line end, the body,
//                                              a line end; once per row
//   end CHECKSUM            (FNV-1a, 64 bits, hex, of every byte before "end")
// A file that does not read so is no copy: nothing is shown from it.
//
// Threads: any; nothing here is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/File.h"
#include "replies/ReplyRow.h"

namespace veskaro::replies {

inline constexpr const char* kReplyCopyFileName =
    "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xb8\xb1\xb1\xbe.dat" /* 常用回复副本.dat */;
// Past this it is no copy of ours.
inline constexpr size_t kLongestReplyCopy = size_t(64) << 20;

struct ReplyCopy {
    std::string table;        // the key of the table it copies (its full path, letter case folded)
    int64_t wallSeconds = 0;  // when the fill it copies ran
    platform::LocalTime madeAt;  // the same moment on the operator's clock
    ReplySnapshot rows;
};

// Whether two fills' rows are the same, row by row and field by field.
bool sameRows(const ReplySnapshot& a, const ReplySnapshot& b);

std::string encodeReplyCopy(const ReplyCopy& copy);
// nullopt when bytes are not a whole, sound copy.
std::optional<ReplyCopy> decodeReplyCopy(std::string_view bytes);

// The copy in dir; nullopt when there is none, or it cannot be read or is not sound.
std::optional<ReplyCopy> readReplyCopy(platform::FileSystem& files, std::string_view dir);
// False when it could not be written or put in place; the old copy is then as it was.
bool writeReplyCopy(platform::FileSystem& files, std::string_view dir, const ReplyCopy& copy);

}  // namespace veskaro::replies
