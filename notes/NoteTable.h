// The table sequences of the notes on "mark": finding a contact's note, and writing one,
// tried again while another process's lock refuses it. Callers hold the tables' turn
// for a find; a write takes it for each try and lets go between tries.
//
// Threads: the note worker's, and the UI thread's at close; a try holds the turn and
// never uses the window layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "tables/CheckedReads.h"
#include "tables/TableRegistry.h"
#include "tablework/TableTurn.h"

namespace veskaro::notes {

// Moves to the first record of "mark" whose id is contact. Nothing is found when "mark"
// is not open: the current table then stays another one.
tables::Found findNote(tables::TableRegistry& tables, const std::string& contact);

// A note as the save took it: the contact the label named and the note box's text, read
// together, so the text is stored under the contact it was typed for.
struct NoteWrite {
    std::string id;
    std::string text;
};

enum class WriteOutcome {
    Written,
    Refused,     // a lock refused it to the end, or the search failed: nothing written
    Failed,      // the write failed for another reason (the table is not open, the disk full)
    WrongKind,   // a stored id is no text
    Superseded,  // a later save began: nothing written
};

// How the writing thread takes the tables' turn, and how it spends a pause between tries.
struct WriteWaits {
    std::function<tablework::TableTurn()> takeTurn;
    std::function<void(uint32_t ms)> pause;
};

// Modifies the first record of note.id, or adds one. A try that another process's lock
// refuses is tried again (tables::retryUntilDone), until locking::kSharedWriteRetryMs
// have passed since the first. isCurrent is asked with the turn held before each try;
// false ends the write unwritten.
WriteOutcome writeNote(tables::TableRegistry& tables, platform::Clock& clock, const NoteWrite& note,
                       const WriteWaits& waits, const std::function<bool()>& isCurrent);

}  // namespace veskaro::notes
