// The store of every version of the contact notes: the table "用户备注历史.edb" beside the
// note table, opened under the alias "markHistory", its own file so the note table and
// its schema stay as they are (fields: tables/Schema.h, historyFields). Shared by the team
// like the note table, through the same locks. Each save of a note appends the text it
// stored; the versions of a contact are its live records in storage order, the newest
// last (records marked deleted are no versions).
//
// A save writes in this order, each step one change of a table: keepEarlier (only when
// the stored note is not the contact's newest version), the note itself, recordVersion
// (and after it the drop of the oldest versions). A process killed between any two loses
// at most the version being written, never the note: a note whose version was not
// written is kept by the next save's keepEarlier. A try made again after its note was
// written finds that text stored already: the caller skips keepEarlier there, which would
// keep the text without its author, and recordVersion appends it when it is not the
// newest yet.
//
// Locks. Every call below is one try: none tries again or sleeps itself (only the table
// layer's reads of the record count wait for the header lock, as TableRegistry.h says).
// A call that a lock refused returns false (nullopt) with the reason left in
// tables::lastFailure(), for which tables::isLockRefusal holds, and has written nothing
// that counts; the caller, which holds the tables' turn for its whole sequence, tries the
// sequence again as writeNote does (tables::retryUntilDone, tables::againWhenLocked). Any
// other failure leaves its reason there too. A read that failed is never taken for "no
// version": nothing is appended on it.
//
// Threads: every call is made holding the tables' turn (tablework/TableTurn.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "notes/history/NoteVersion.h"
#include "platform/File.h"
#include "tables/Failure.h"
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
    // Remade: where the damaged table file went, its memo file beside it with the same
    // suffix (the memo file's own new path when only it was left). Also set on Failed
    // when the damaged files were moved but no new store could be made.
    std::string movedTo;
    // Failed: why (a lock refusal when another process held the store; try again later).
    // Remade: what the open found wrong with the damaged store.
    tables::Failure failure = tables::Failure::None;
};

// Opens the store beside the note table in runDir; makes it (tables::createTable) when it
// is missing. One the open finds damaged (tablework/TableDamage.h, isDamagedTableFile),
// twice in a row so that a read that failed once is not taken for damage, is moved aside
// unchanged to the next free "用户备注历史.edb.损坏N" (its memo file to
// "用户备注历史.EDT.损坏N") and a new one is made. A store another process holds locked is
// never moved: Failed with the lock's reason. Once open, a store whose records are more
// than half marked deleted is purged; a purge that another process's lock refuses is
// left for the next start. A store already open in tables is Opened.
HistoryOpening openHistory(platform::FileSystem& files, tables::TableRegistry& tables,
                           const std::string& runDir);

// Before a note is written over: when the contact's newest version is not stored (the
// note as it stands now), appends stored as a version without author or time. Nothing
// for a contact without a note (stored empty). True when the store holds stored as the
// newest version, or nothing was needed. False, with nothing appended, when the store
// could not be read or written.
bool keepEarlier(tables::TableRegistry& tables, const std::string& contact,
                 const std::string& stored);

// After a note was written: appends text as the contact's newest version, saved at
// savedAt by author, and drops the contact's oldest versions beyond kVersionsKept.
// Nothing is appended when the newest version holds text already (a save of a note left
// as it was, or a try made again). Texts longer than their fields are cut at a whole
// character. True once the version is stored: oldest versions that could not be dropped
// (a lock) stay until the next save drops them. False, with nothing appended, when the
// store could not be read or written.
bool recordVersion(tables::TableRegistry& tables, const std::string& contact,
                   const std::string& text, const std::string& savedAt, const Author& author);

inline constexpr int kVersionsKept = 50;

// The contact's versions, newest first; nullopt when the store could not be read (a record
// or memo value that failed, or another process's purge that moved the records while they
// were read, which gives LockConflict).
std::optional<std::vector<NoteVersion>> versionsOf(tables::TableRegistry& tables,
                                                   const std::string& contact);

}  // namespace veskaro::notes
