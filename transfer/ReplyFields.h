// The reply table as the import and the export see it: which of a table's fields hold a
// reply's number, category and body.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "tables/Schema.h"
#include "tables/TableInfo.h"

namespace veskaro::transfer {

struct ReplyFields {
    size_t number = 0;
    size_t category = 0;
    size_t body = 0;
};

// The reply fields of a table: a numeric 编号 and text or memo 分类 and 正文; nullopt
// when one is missing or of another kind.
std::optional<ReplyFields> replyFields(const tables::TableInfo& info);

// The first field, in field order, whose name matches without regard to ASCII letter
// case, as the layer's reads match.
std::optional<size_t> fieldIndex(const tables::TableInfo& info, std::string_view cp936Name);

}  // namespace veskaro::transfer
