// Opening a table file and its memo file: every check of the header and the field
// descriptors, the repair of the record count and the file's tail, and the memo file's
// checks and repair.
#pragma once

#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/RecordTable.h"

namespace veskaro::tables {

struct OpenedTable {
    std::unique_ptr<RecordTable> table;  // null on failure
    Failure failure = Failure::None;
};

// fullPath is already resolved. On failure every file opened here is closed again;
// repairs already written stay.
OpenedTable openTableFiles(platform::FileSystem& files, platform::Clock& clock,
                           const std::string& fullPath);

}  // namespace veskaro::tables
