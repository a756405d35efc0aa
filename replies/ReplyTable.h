// The reply table "reply" as the reply components read it: its field names (those of
// the schema), its texts, the conversions of the number 编号, and which record a list
// row stands for.
//
// A record marked deleted (its serial negative) stays stored until a purge removes it;
// until then every reply component passes over it, so for the operator it is gone.
//
// Threads: any thread that holds the tables' turn (tablework/TableTurn.h): the UI thread's
// fills and the writes' workers alike. Nothing here touches the window layer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/CheckedReads.h"
#include "tables/FieldValue.h"
#include "tables/Schema.h"
#include "tables/TableRegistry.h"

namespace veskaro::replies {

inline constexpr const char* kReplyAlias = "reply";
using tables::schema::kBodyField;
using tables::schema::kCategoryField;
using tables::schema::kNumberField;
inline constexpr const char* kNotFound =
    "\xd5\xd2\xb2\xbb\xb5\xbd\xb8\xc3\xbc\xc7\xc2\xbc" /* 找不到该记录 */;

// A stored 编号 as a row's item value: integers keep their low 32 bits (a byte and a
// 16-bit integer widen first); reals are cut toward zero to 64 bits, then the low 32
// are kept (a real beyond 64 bits, or not a number, saturates or gives 0).
// nullopt when the value is no number.
std::optional<int32_t> itemValueOf(const tables::FieldValue& number);

// Whether a stored 编号 is the number wanted, as reals within 1e-7; nullopt when the
// stored value is no number.
std::optional<bool> numberMatches(const tables::FieldValue& stored, double wanted);

// A find predicate's answer on the current record: whether its 编号 is the number
// wanted; Failed when it could not be read, WrongKind when it is no number.
tables::Found matchesNumber(tables::TableRegistry& tables, double wanted);

// Whether the current record is the one a list row stands for: the record with the
// row's serial, not marked deleted since, and its 编号 still the row's number. Failed
// when a read failed, WrongKind when the 编号 is no number.
tables::Found isRowsRecord(tables::TableRegistry& tables, int32_t serial, double number);

// walkChecked from the cursor that passes over damaged records (tablework/TableDamage.h): a
// record the walk cannot read adds one to damaged and the walk goes on after it. visit
// counts the records whose fields it finds damaged itself.
tables::Found walkPastDamage(tables::TableRegistry& tables,
                             const std::function<tables::Found()>& visit, int32_t& damaged);

// A record's serial, place in the table and 编号.
struct StoredNumber {
    int32_t serial = 0;
    int32_t index = 0;
    tables::FieldValue number;
};
// The number of every record not marked deleted, in record order, from the first
// record. Failed when a lock or read ended the walk, WrongKind when a 编号 is no number.
tables::Found collectLiveNumbers(tables::TableRegistry& tables, std::vector<StoredNumber>& out);

// The number of a new reply, given every stored 编号 (all of the field's kind): the
// record count + 1 when no record has that number; otherwise one more than the largest
// stored number. Either only when it fits the field's kind and a row's 32-bit item
// value; otherwise the smallest positive number that fits and that no record has.
// nullopt when every number that fits is taken.
std::optional<int64_t> nextReplyNumber(const std::vector<tables::FieldValue>& stored);

// The editor's number text as an integer: leading blanks skipped, an optional sign,
// then decimal digits up to the first other character; full-width digits, signs and
// blanks count as their ASCII forms. No digits give 0; beyond 32 bits saturates.
int32_t parseNumberText(std::string_view text);

// The key the operator's use counts (uses/ReplyUses.h) know the reply table beside the
// program in runDir by: its stamp (tables/TableFormat.h), so that the same table reached
// by another path (a mapped drive and its \\server\share name) counts as one, and a table
// made anew at a path starts from nothing. A table without a stamp (made by another
// tool), or one that cannot be read now, goes by its full path, ASCII letters folded as
// Windows folds a file's name (the name as given when the system cannot name it). A
// header another process's lock keeps from being read is waited for as the record
// count's lock is (tables::locking::kHeaderRetryMs), pausing through clock.
std::string replyUseKey(platform::FileSystem& files, platform::Clock& clock,
                        const std::string& runDir);
// The reply table beside the program by its full path alone, folded as replyUseKey folds
// it: what the offline copy names, since a table that is away has no stamp to read.
std::string replyPathKey(platform::FileSystem& files, const std::string& runDir);

}  // namespace veskaro::replies
