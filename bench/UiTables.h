// Table files for the benchmarks of the note keeper and the reply list: a note table and
// a reply table in a temp directory on the native file system, made through the table
// layer once per size and shared by every benchmark that reads them.
#pragma once

#include <cstdint>
#include <string>

#include "bench/SampleReplies.h"
#include "tables/Schema.h"

namespace veskaro::bench::uirig {

using tables::schema::kNoteField;
using tables::schema::kWxidField;

// A note table (用户WXID text(40), 便签 memo) with distinct ids.
struct NoteTable {
    std::string path;
    std::string lastWxid, lastNote;  // the key that makes a find scan the whole table
};
const NoteTable& noteTable(int32_t count);

// A reply table (编号 double 1..count, 分类 memo of 5 categories, 正文 memo of about 60 bytes).
const std::string& replyTable(int32_t count);
using bench::replyBody;
using bench::replyCategory;

// The thread's failure reason as "code message" in UTF-8.
std::string failureText();
// Setup that cannot go on: says why and ends the process.
[[noreturn]] void die(const std::string& why);

}  // namespace veskaro::bench::uirig
