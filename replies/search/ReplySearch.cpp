/*
 * Filters and ranks reply rows against a query. load() folds each row's two fields into one shared
 * buffer and records summaries of them: letters, other units and letter pairs. find() splits the
 * query into words, drops rows by those summaries, searches the text of the rest, and then sorts
 * by use score. Rows, pair words and serials all refer to the same row index, so load() rebuilds
 * them together.
 */
#include "replies/search/ReplySearch.h"

#include <algorithm>
#include <numeric>

#include "platform/Cp936.h"
#include "replies/search/SearchText.h"

namespace veskaro::replies {

namespace {

// Appends text folded, and adds what it holds to the row's summary.
void appendFolded(std::u16string_view text, const InitialsMask* matches,
                  std::vector<char16_t>& units, uint32_t& letters, uint64_t& others,
                  LetterPairWord* pairs) {
    // Starts at 0 for each field, so no pair joins the end of the category to the start of the
    // body.
    InitialsMask previous = 0;
    for (char16_t raw : text) {
        const char16_t unit = foldUnit(raw);
        units.push_back(unit);
        const InitialsMask unitLetters = matches[unit];
        letters |= unitLetters;
        if (!(unit >= u'a' && unit <= u'z')) others |= otherUnitBit(unit);
        // For 您好 the masks n and h set the pair nh. A unit that answers no letter breaks the
        // chain.
        if (previous != 0 && unitLetters != 0) addLetterPairs(previous, unitLetters, pairs);
        previous = unitLetters;
    }
}

// A missing bit proves the word is absent. Having all of them proves nothing, since the bits may
// come from scattered units and several units share one hash bit.
bool holdsSummary(uint32_t letters, uint64_t others, const QueryWord& word) {
    return (letters & word.letters) == word.letters && (others & word.others) == word.others;
}

}  // namespace

void ReplySearch::load(const ReplySnapshot& rows, std::string tableKey) {
    const InitialsMask* matches = letterMatches();
    tableKey_ = std::move(tableKey);
    units_.clear();
    rows_.clear();
    rowsBySerial_.clear();
    // Zeroed here because addLetterPairs only ever sets bits.
    letterPairs_.assign(rows.size() * kLetterPairWords, 0);
    rows_.reserve(rows.size());
    rowsBySerial_.reserve(rows.size());
    // A CP936 text has at least as many bytes as UTF-16 units.
    size_t units = 0;
    for (const ReplyRow& r : rows) units += r.category.size() + r.body.size() + 2;
    units_.reserve(units);
    // One buffer for every field's units: a fill decodes tens of thousands of them.
    std::u16string decoded;
    const auto appendField = [&](const std::string& cp936, Row& row, LetterPairWord* pairs) {
        decoded.clear();
        platform::appendUtf16FromCp936(cp936, decoded);
        appendFolded(decoded, matches, units_, row.letters, row.others, pairs);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // Offsets, not pointers. Category "ab" and body "cde" in the first row give start 0,
        // categoryEnd 2 and end 6; the next row starts at 7.
        Row row{uint32_t(units_.size()), 0, 0, 0, 0};
        LetterPairWord* pairs = &letterPairs_[i * kLetterPairWords];
        appendField(rows[i].category, row, pairs);
        row.categoryEnd = uint32_t(units_.size());
        units_.push_back(0);  // no word spans the two fields
        appendField(rows[i].body, row, pairs);
        row.end = uint32_t(units_.size());
        units_.push_back(0);
        rows_.push_back(row);
        rowsBySerial_.emplace_back(rows[i].serial, int32_t(i));
    }
    // find() looks serials up by binary search, which needs this order.
    std::sort(rowsBySerial_.begin(), rowsBySerial_.end());
}

std::vector<int32_t> ReplySearch::find(std::string_view query, const ReplyUses& uses,
                                       int64_t nowSeconds) const {
    return find(query, uses.scoresOf(tableKey_, nowSeconds));
}

std::vector<int32_t> ReplySearch::find(std::string_view query,
                                       const std::vector<SerialScore>& scores) const {
    const std::vector<QueryWord> words = queryWords(platform::utf16FromCp936(query));
    std::vector<int32_t> found;
    if (words.empty()) {
        // Scores are left out here: the result is 0, 1, 2 and so on.
        found.resize(rows_.size());
        std::iota(found.begin(), found.end(), 0);
        return found;
    }

    const InitialsMask* matches = letterMatches();
    std::vector<int32_t> others;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const char16_t* start = units_.data() + row.start;
        const char16_t* end = units_.data() + row.end;
        const LetterPairWord* pairs = &letterPairs_[i * kLetterPairWords];
        // Every word's summary first: it costs nothing beside a search of the text.
        const bool mayHold = std::all_of(words.begin(), words.end(), [&](const QueryWord& word) {
            return holdsSummary(row.letters, row.others, word) && holdsLetterPairs(pairs, word);
        });
        if (!mayHold) continue;
        // Searches both fields in one pass. The 0 between them cannot match, as queryWords lets no
        // 0 into a word.
        const bool all = std::all_of(words.begin(), words.end(), [&](const QueryWord& word) {
            return containsWord(start, end, word, matches);
        });
        if (!all) continue;
        const char16_t* categoryEnd = units_.data() + row.categoryEnd;
        // One word found only in the body is enough to put the row in the second group.
        const bool inCategory = std::all_of(words.begin(), words.end(), [&](const QueryWord& word) {
            return containsWord(start, categoryEnd, word, matches);
        });
        (inCategory ? found : others).push_back(int32_t(i));
    }

    if (!scores.empty()) {
        std::vector<double> rowScores(rows_.size(), 0.0);
        for (const SerialScore& s : scores) {
            // Compares serials alone, so the 0 in the key plays no part. Rows that share a serial
            // all get its score, and a serial with no loaded row gives an empty range.
            auto range = std::equal_range(
                rowsBySerial_.begin(), rowsBySerial_.end(), std::make_pair(s.serial, 0),
                [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto it = range.first; it != range.second; ++it)
                rowScores[size_t(it->second)] = s.score;
        }
        auto higherFirst = [&](int32_t a, int32_t b) {
            return rowScores[size_t(a)] > rowScores[size_t(b)];
        };
        // Stable, so equal scores keep table order; rows without a score count as 0.
        std::stable_sort(found.begin(), found.end(), higherFirst);
        std::stable_sort(others.begin(), others.end(), higherFirst);
    }
    // Appended after the sorts, so a high score never lifts a row out of its group.
    found.insert(found.end(), others.begin(), others.end());
    return found;
}

}  // namespace veskaro::replies
