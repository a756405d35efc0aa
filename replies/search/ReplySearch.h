// The search over the reply list's rows: the logic behind the search box above the list.
// load() takes the rows of a fill once and prepares them; find() then answers each
// keystroke from that alone.
//
// Matching: the query splits into words at spaces (ASCII and U+3000); a row matches when
// every word appears in its category or its body (each word in either). ASCII and
// full-width forms (U+FF01-U+FF5E) compare alike and letters ignore case. A Latin letter
// of the query also matches a Chinese character one of whose pinyin readings starts with
// it (PinyinInitials.h): "nh" finds 您好, "sh售后" finds 说好售后. Other characters match
// themselves.
//
// Order: with a query, first the rows whose category alone holds every word, then the
// rest; within each, the higher use score (ReplyUses) first, then table order. An empty
// query (or spaces only) gives every row in table order.
//
// Threads: one thread at a time; find() only reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replies/ReplyRow.h"
#include "replies/search/SearchText.h"
#include "replies/uses/ReplyUses.h"

namespace veskaro::replies {

class ReplySearch {
public:
    // Replaces the rows (in table order) by those of a fill of the table whose use key
    // (ReplyUses) is tableKey: their 分类, 正文 and serial. Keeps nothing of rows itself.
    void load(const ReplySnapshot& rows, std::string tableKey);

    // The indices into the loaded rows that match query (CP936, the search box's text),
    // in display order; the scores are the uses of the loaded table at nowSeconds.
    std::vector<int32_t> find(std::string_view query, const ReplyUses& uses,
                              int64_t nowSeconds) const;
    // The same with the loaded table's use scores given (none: table order in each group).
    std::vector<int32_t> find(std::string_view query, const std::vector<SerialScore>& scores) const;

    size_t size() const { return rows_.size(); }

private:
    // A row's folded text in units_: [start, categoryEnd) the category, then a 0, then
    // the body up to end, then a 0. letters and others summarise what the row holds, so
    // that most rows without a word are passed over unread.
    struct Row {
        uint32_t start;
        uint32_t categoryEnd;
        uint32_t end;
        uint32_t letters;
        uint64_t others;
    };

    std::vector<char16_t> units_;
    std::vector<Row> rows_;
    // kLetterPairWords per row: the pairs of letters its neighbouring units answer.
    std::vector<LetterPairWord> letterPairs_;
    // (serial, row index), sorted: where a use score goes.
    std::vector<std::pair<int32_t, int32_t>> rowsBySerial_;
    std::string tableKey_;
};

}  // namespace veskaro::replies
