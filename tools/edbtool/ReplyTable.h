// The reply table as the import and the export see it: which of a table's fields hold a
// reply's number, category and body.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "tables/TableInfo.h"
#include "tools/edbtool/Invocation.h"

namespace veskaro::edbtool {

// Field names of the reply table, in CP936.
inline constexpr std::string_view kNumberName = "\xb1\xe0\xba\xc5";    // 编号
inline constexpr std::string_view kCategoryName = "\xb7\xd6\xc0\xe0";  // 分类
inline constexpr std::string_view kBodyName = "\xd5\xfd\xce\xc4";      // 正文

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
