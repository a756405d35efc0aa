/*
 * Merges the loaded, stored and typed texts of a note by plain comparison of bytes, without
 * touching a table. The cases are tried in order and the first that fits returns, so each later
 * test relies on the earlier ones having failed. The text returned is what the save writes as the
 * whole note.
 */
#include "notes/NoteMerge.h"

namespace veskaro::notes {

namespace {

constexpr const char* kLineBreak = "\r\n";  // as the note box gives its lines
constexpr const char* kMergeLineHead =
    "\xa1\xaa\xa1\xaa\xba\xcf\xb2\xa2\xa3\xba\xd2\xd4\xcf\xc2\xce\xaa" /* ——合并：以下为 */;
constexpr const char* kMergeLineTail = "\xb5\xc4\xd0\xde\xb8\xc4\xa1\xaa\xa1\xaa" /* 的修改—— */;
constexpr const char* kNoAuthor = "\xcd\xac\xca\xc2" /* 同事 */;

bool startsWith(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The colleague's note and a text of the operator's on lines of their own.
std::string onNextLine(const std::string& first, std::string_view then) {
    // An emptied colleague's note thus leaves no blank line on top.
    if (first.empty()) return std::string(then);
    std::string joined = first;
    if (!endsWith(joined, "\n")) joined += kLineBreak;
    joined += then;
    return joined;
}

}  // namespace

MergedNote mergeNote(const std::optional<std::string>& loaded,
                     const std::optional<std::string>& stored, const std::string& typed,
                     std::string_view author) {
    const std::string base = loaded.value_or(std::string());
    // Equal to typed must end here too: with base "a" and both others "ab", the append case below
    // would give "abb".
    if (!stored || *stored == base || *stored == typed) return {typed, MergeKind::Plain};
    const std::string& theirs = *stored;
    // Must precede the prefix test, which an unchanged text also passes and which would report
    // Joined.
    if (typed == base) return {theirs, MergeKind::ColleagueKept};
    // Emptied by the operator while a colleague wrote: the colleague's words stay.
    if (typed.empty()) return {theirs, MergeKind::BothKept};
    if (startsWith(typed, base)) {
        const std::string_view added = std::string_view(typed).substr(base.size());
        // Every text starts with an empty base, so two first notes "A" and "B" meet here and
        // become "A\r\nB".
        if (base.empty()) return {onNextLine(theirs, added), MergeKind::Joined};
        // Base "call", stored "call Bob" and typed "call now" give "call Bob now".
        return {theirs + std::string(added), MergeKind::Joined};
    }
    // A typed text that both starts and ends with base was already taken as an append.
    if (endsWith(typed, base)) {
        const std::string_view added =
            std::string_view(typed).substr(0, typed.size() - base.size());
        return {std::string(added) + theirs, MergeKind::Joined};
    }
    std::string line = kMergeLineHead;
    line += author.empty() ? std::string_view(kNoAuthor) : author;
    line += kMergeLineTail;
    return {onNextLine(onNextLine(theirs, line), typed), MergeKind::BothKept};
}

}  // namespace veskaro::notes
