// One kept version of a contact's note: the text as a save stored it, when, and by whom.
#pragma once

#include <string>

namespace veskaro::notes {

// Who saves: the operator's name from 设置 (the Windows user name where none is set) and
// the computer's name, CP936.
struct Author {
    std::string operatorName;
    std::string computer;
    friend bool operator==(const Author&, const Author&) = default;
};

struct NoteVersion {
    std::string text;
    std::string savedAt;  // the saver's local time, "2027-01-04 14:55"; "" when not known
    Author author;        // both "" for a text kept without its author (see NoteHistory.h)
    friend bool operator==(const NoteVersion&, const NoteVersion&) = default;
};

}  // namespace veskaro::notes
