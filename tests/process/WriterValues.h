// The values that table_writer writes, shared with the tests that check them: each memo
// value follows from its key, so a reader can tell a whole value from a torn one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/TableFiles.h"

namespace veskaro::process_tests {

// The table both sides use: a key text and a memo.
inline std::vector<tables::FieldSpec> writerFields() {
    return {{"key", tables::FieldKind::Text, 24}, {"note", tables::FieldKind::Memo, 0}};
}

// "tag" repeated and cut to length bytes.
inline std::string repeatTo(std::string_view tag, size_t length) {
    std::string s;
    s.reserve(length + tag.size());
    while (s.size() < length) s += tag;
    s.resize(length);
    return s;
}

// Concurrent adds: child c's i-th record.
inline std::string addKey(int child, int i) {
    return "child" + std::to_string(child) + "-" + std::to_string(i);
}
// 0 to 1200 bytes, different for neighbouring records and children.
inline size_t addMemoLength(int child, int i) { return size_t((i * 97 + child * 331) % 1201); }
inline std::string addMemo(int child, int i) {
    return repeatTo(addKey(child, i) + ";", addMemoLength(child, i));
}

// Churn writer: value number n. Lengths are 0 or 16 to 1500 bytes, so a non-empty memo
// always holds its whole "m<n>:" tag and names the value it belongs to.
inline std::string churnKey(uint64_t n) { return "t" + std::to_string(n); }
inline size_t churnMemoLength(uint64_t n) {
    const uint64_t r = (n * 2654435761u) % 1486;
    return r < 60 ? 0 : size_t(16 + r - 60);
}
inline std::string churnMemo(uint64_t n) {
    return repeatTo("m" + std::to_string(n) + ":", churnMemoLength(n));
}

// The n of "t<n>", or nothing when the text is not a churn key.
inline std::optional<uint64_t> churnNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 20 || key[0] != 't') return std::nullopt;
    uint64_t n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + uint64_t(c - '0');
    }
    return n;
}

// The n a churn memo names in its first tag, or nothing.
inline std::optional<uint64_t> churnMemoNumber(std::string_view memo) {
    if (memo.empty() || memo[0] != 'm') return std::nullopt;
    const size_t colon = memo.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return churnNumber("t" + std::string(memo.substr(1, colon - 1)));
}

}  // namespace veskaro::process_tests
