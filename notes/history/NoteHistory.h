// The store of every version of the contact notes: the table "用户备注历史.edb" beside the
// note table, opened under the alias "markHistory", its own file so the note table and
// its schema stay as they are. Shared by the team like the note table, through the same
// locks. Each save of a note appends the text it stored; the versions of a contact are
// its records in storage order, the newest last.
//
// A save writes in this order, each step one table write: keepEarlier (only when the
// stored note is not the contact's newest version), the note itself, recordVersion. A
// process killed between any two loses at most the version being written, never the
// note: a note whose version was not written is kept by the next save's keepEarlier.
//
// Threads: every call is made holding the tables' turn (tablework/TableTurn.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "notes/history/NoteVersion.h"
#include "platform/File.h"
#include "tables/TableRegistry.h"

namespace veskaro::notes {

inline constexpr const char* kHistoryAlias = "markHistory";

enum class HistoryOpen {
    Opened,   // the store as it was
    Created,  // there was none: a new, empty one
    Remade,   // it could not be opened (damaged): moved aside, and a new one made
    Failed,   // none could be opened or made; every call below then fails
};

struct HistoryOpening {
    HistoryOpen outcome = HistoryOpen::Failed;
    std::string movedTo;  // Remade: where the damaged files went
};

// Opens the store beside the note table in runDir; makes it when it is missing; moves a
// damaged one aside and makes a new one.
HistoryOpening openHistory(platform::FileSystem& files, tables::TableRegistry& tables,
                           const std::string& runDir);

// Before a note is written over: when the contact's newest version is not stored (the
// note as it stands now), appends stored as a version without author or time. Nothing
// for a contact without a note. False when the store could not be read or written.
bool keepEarlier(tables::TableRegistry& tables, const std::string& contact,
                 const std::string& stored);

// After a note was written: appends text as the contact's newest version, saved at
// savedAt by author, and drops the contact's oldest versions beyond kVersionsKept.
bool recordVersion(tables::TableRegistry& tables, const std::string& contact,
                   const std::string& text, const std::string& savedAt, const Author& author);

inline constexpr int kVersionsKept = 50;

// The contact's versions, newest first; nullopt when the store could not be read.
std::optional<std::vector<NoteVersion>> versionsOf(tables::TableRegistry& tables,
                                                   const std::string& contact);

}  // namespace veskaro::notes
