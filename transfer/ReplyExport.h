// The reply table as a spreadsheet's CSV file: UTF-8 with a byte order mark, so that
// spreadsheet programs take it as UTF-8, the header 分类,正文, then every reply not marked
// deleted, in storage order. `edbtool export-replies` and the program's 导出回复… both
// write it through this; the import reads it back as the same replies.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tables/TableRegistry.h"
#include "transfer/ReplyFields.h"

namespace veskaro::transfer {

struct ExportedReplies {
    std::string csv;     // the file's bytes
    size_t replies = 0;  // the rows below the header
};

// The current table's replies, walked from its first record. nullopt, with the layer's
// reason left, when the walk or a read of a serial or a text failed.
std::optional<ExportedReplies> exportReplies(tables::TableRegistry& tables,
                                             const ReplyFields& fields);

}  // namespace veskaro::transfer
