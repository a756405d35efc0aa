// The reply table as the import and the export see it: which of a table's fields hold a
// reply's number, category and body.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "tables/Schema.h"
#include "tables/TableInfo.h"
#include "tools/edbtool/Invocation.h"

namespace veskaro::edbtool {

struct ReplyFields {
    size_t number = 0;
    size_t category = 0;
    size_t body = 0;
};

// The reply fields of a table: a numeric 编号 and text or memo 分类 and 正文; nullopt
// when one is missing or of another kind.
std::optional<ReplyFields> replyFields(const tables::TableInfo& info);

// Reports a table that has no reply fields; returns kExitFailure.
int notAReplyTable(const Invocation& run);

}  // namespace veskaro::edbtool
