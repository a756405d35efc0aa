// What a save stores when the note may have changed since the note box loaded it, so
// that a save never removes what a colleague saved meanwhile.
//
// Threads: any; pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::notes {

enum class MergeKind {
    Plain,          // nobody else changed it, or the record went: the box's text
    ColleagueKept,  // the operator changed nothing: the colleague's note stays
    Joined,         // the operator only added to it: the colleague's note with the addition
    BothKept,       // else: the colleague's note, then the operator's under a merge line
};

struct MergedNote {
    std::string text;
    MergeKind kind = MergeKind::Plain;
};

// loaded: the stored note the box's text grew from, nullopt when the contact had none;
// stored: the note as it stands now, nullopt when there is none; typed: the box's text.
// author names the operator in the merge line. The empty note and no note compare equal,
// except that a note gone since the load is written anew from typed (nothing of a
// colleague's is left to keep).
MergedNote mergeNote(const std::optional<std::string>& loaded,
                     const std::optional<std::string>& stored, const std::string& typed,
                     std::string_view author);

// Whether the operator is told that a colleague's words came into the note.
inline bool isMerge(MergeKind kind) {
    return kind == MergeKind::Joined || kind == MergeKind::BothKept;
}

}  // namespace veskaro::notes
