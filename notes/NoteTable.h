// The table sequences of the notes on "mark": finding a contact's note, and saving one,
// tried again while another process's lock refuses it. Callers hold the tables' turn
// for a find; a save takes it for each try and lets go between tries.
//
// A save reads the stored note and writes the merged one (notes/NoteMerge.h) as one
// step to the other processes sharing the table: the header's lock is held from the
// search to an add, the record's from the read to its write. Around the write it keeps
// the note's versions (notes/history/NoteHistory.h); a store that cannot keep them never
// stops the save.
//
// Threads: the note worker's, and the UI thread's at close; a try holds the turn and
// never uses the window layer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "notes/NoteMerge.h"
#include "notes/history/NoteVersion.h"
#include "platform/Clock.h"
#include "tables/CheckedReads.h"
#include "tables/TableRegistry.h"
#include "tablework/TableTurn.h"

namespace veskaro::notes {

// Moves to the first record of "mark" whose id is contact. Nothing is found when "mark"
// is not open: the current table then stays another one.
tables::Found findNote(tables::TableRegistry& tables, const std::string& contact);

// A note as the save took it: the contact the label named and the note box's text, read
// together, so the text is stored under the contact it was typed for; the stored note
// the text grew from; and who saves it when.
struct NoteWrite {
    std::string id;
    std::string text;
    std::optional<std::string> loaded;  // nullopt: the contact had no note
    Author author;
    std::string savedAt;
};

enum class WriteOutcome {
    Written,
    Refused,     // a lock refused it to the end, or the search failed: nothing written
    Failed,      // the write failed for another reason (the table is not open, the disk full)
    WrongKind,   // a stored id or note is no text
    Superseded,  // a later save began: nothing written
};

// What a save came to.
struct NoteSaved {
    WriteOutcome outcome = WriteOutcome::Refused;
    // Written: the note as stored now, how it came from the text, and its change mark
    // (nullopt when it could not be read) for the look for a colleague's save.
    std::string stored;
    MergeKind merge = MergeKind::Plain;
    std::optional<tables::TableRegistry::ChangeMark> mark;
    bool versionLost = false;  // Written, but a version could not be kept
};

// How the writing thread takes the tables' turn, and how it spends a pause between tries.
struct WriteWaits {
    std::function<tablework::TableTurn()> takeTurn;
    std::function<void(uint32_t ms)> pause;
};

// Saves note.text, merged with what a colleague stored since note.loaded, into the first
// record of note.id, or adds one. A try that another process's lock refuses is tried
// again (tables::retryUntilDone), until locking::kSharedWriteRetryMs have passed since
// the first. isCurrent is asked with the turn held before each try; false ends the
// write unwritten.
NoteSaved writeNote(tables::TableRegistry& tables, platform::Clock& clock, const NoteWrite& note,
                    const WriteWaits& waits, const std::function<bool()>& isCurrent);

}  // namespace veskaro::notes
