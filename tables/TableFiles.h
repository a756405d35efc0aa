// Making new table files and checking existing ones, for the table tool. The program
// makes none of the tables beside it, only its own stores there (the note history's),
// and reads a table's stamp (TableFormat.h) to know it by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "tables/FieldKind.h"

namespace veskaro::tables {

struct FieldSpec {
    std::string name;  // CP936, 1 to 16 bytes
    FieldKind kind = FieldKind::Int;
    int32_t textWidth = 0;  // text fields only, more than 0
};

// Creates the table file at path (and the memo file when a field needs one): version
// 0x10000, no records, nextSerial 1, fields packed from offset 4 in the given order, and
// a stamp of its own (newTableStamp). Refuses to overwrite either file. Sets the failure
// reason; false on failure.
bool createTable(platform::FileSystem& files, std::string_view path,
                 const std::vector<FieldSpec>& fields);

// 8 bytes no other table's stamp is likely to have: the system's random source mixed
// with the time.
uint64_t newTableStamp();
// The stamp of the table file at path; nullopt when it has none (a table another tool
// made), is no table or cannot be read, the reason set (none for no stamp): LockConflict
// while another process's whole-file lock keeps it from being read (Windows), which a
// moment's wait gets past. Reads the header alone, without a lock: nothing writes a
// stamp after the making.
std::optional<uint64_t> readTableStamp(platform::FileSystem& files, std::string_view path);

// Every check that open makes, plus the damaged-file cases and the memo file's
// consistency. Returns one line of text per problem, empty when the table is sound.
// Changes nothing in either file.
std::vector<std::string> checkTable(platform::FileSystem& files, std::string_view path);

}  // namespace veskaro::tables
