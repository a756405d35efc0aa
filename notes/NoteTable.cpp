#include "notes/NoteTable.h"

#include <optional>

#include "notes/history/NoteHistory.h"
#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tables/LockRetry.h"
#include "tables/Schema.h"

namespace veskaro::notes {

namespace {

using tables::FieldValue;
using tables::TableRegistry;
using tables::schema::kNoteField;
using tables::schema::kWxidField;

// What a refused step came to: another process's lock goes away, anything else would
// only repeat.
WriteOutcome outcomeOfFailure() {
    return tables::isLockRefusal(tables::lastFailure().code) ? WriteOutcome::Refused
                                                             : WriteOutcome::Failed;
}

// The stored note's record, with its lock held: reads the note, merges, keeps the note
// being written over among the versions, and writes the merge.
bool saveOverStored(TableRegistry& tables, const NoteWrite& note, NoteSaved& saved,
                    std::optional<WriteOutcome>& decided, bool& changed) {
    const std::optional<FieldValue> value = tables::readFieldChecked(tables, kNoteField);
    if (!value) {
        decided = outcomeOfFailure();
        return false;
    }
    if (!value->isText()) {
        decided = WriteOutcome::WrongKind;
        return false;
    }
    const std::string stored = value->asBytes();
    const MergedNote merged = mergeNote(note.loaded, stored, note.text, note.author.operatorName);
    saved.stored = merged.text;
    saved.merge = merged.kind;
    if (merged.text != stored) {
        if (!keepEarlier(tables, note.id, stored)) {
            // A colleague's lock on the store is waited out; a store that is not there
            // or not sound loses the version, never the save.
            if (tables::isLockRefusal(tables::lastFailure().code)) {
                decided = WriteOutcome::Refused;
                return false;
            }
            saved.versionLost = true;
        }
        // Back to the note table, its cursor on the record the search found.
        if (!tables.select("mark") ||
            !tables.modifyRecord({std::nullopt, FieldValue::text(merged.text)})) {
            return false;
        }
        changed = true;
    }
    saved.mark = tables.markOf(kNoteField);
    return true;
}

// One try, with the turn held. Refused leaves the reason in the thread's failure.
NoteSaved trySave(TableRegistry& tables, const NoteWrite& note, bool& changed) {
    NoteSaved saved;
    if (!tables.select("mark")) {
        saved.outcome = WriteOutcome::Failed;
        return saved;
    }
    std::optional<WriteOutcome> decided;
    // The header's lock from the search to an add: a colleague's add for the same
    // contact in between would leave two records, and every load show the first.
    const bool done = tables.holding(TableRegistry::Hold::Header, [&] {
        const tables::Found found = findNote(tables, note.id);
        if (found == tables::Found::WrongKind) {
            decided = WriteOutcome::WrongKind;
            return false;
        }
        // A search that failed proves nothing about the stored note: adding would leave
        // a second record for the contact, whose older one every load would show.
        if (found == tables::Found::Failed) {
            decided = WriteOutcome::Refused;
            return false;
        }
        if (found == tables::Found::Yes) {
            return tables.holding(TableRegistry::Hold::Record, [&] {
                return saveOverStored(tables, note, saved, decided, changed);
            });
        }
        const MergedNote merged =
            mergeNote(note.loaded, std::nullopt, note.text, note.author.operatorName);
        if (!tables.addRecord({FieldValue::text(note.id), FieldValue::text(merged.text)})) {
            return false;
        }
        changed = true;
        saved.stored = merged.text;
        saved.merge = merged.kind;
        saved.mark = tables.markOf(kNoteField);
        return true;
    });
    saved.outcome = done ? WriteOutcome::Written : decided.value_or(outcomeOfFailure());
    return saved;
}

}  // namespace

tables::Found findNote(TableRegistry& tables, const std::string& contact) {
    if (!tables.select("mark")) return tables::Found::No;
    tables.goToFirst();
    return tables::findChecked(tables, [&] {
        std::optional<FieldValue> stored = tables::readFieldChecked(tables, kWxidField);
        if (!stored) return tables::Found::Failed;
        if (!stored->isText()) return tables::Found::WrongKind;
        return stored->asBytes() == contact ? tables::Found::Yes : tables::Found::No;
    });
}

NoteSaved writeNote(TableRegistry& tables, platform::Clock& clock, const NoteWrite& note,
                    const WriteWaits& waits, const std::function<bool()>& isCurrent) {
    NoteSaved saved;
    bool changed = false;
    tables::retryUntilDone(
        clock, tables::locking::kSharedWriteRetryMs,
        [&] {
            tablework::TableTurn turn = waits.takeTurn();
            if (!isCurrent()) {
                saved.outcome = WriteOutcome::Superseded;
                return tables::Try::Done;
            }
            saved = trySave(tables, note, changed);
            // Only a lock goes away by waiting; a refused try has written nothing that counts.
            return saved.outcome == WriteOutcome::Refused ? tables::againWhenLocked()
                                                          : tables::Try::Done;
        },
        waits.pause);
    if (saved.outcome != WriteOutcome::Written || !changed) return saved;
    // The note is written: its version is kept whether or not a later save began.
    bool kept = false;
    tables::retryUntilDone(
        clock, tables::locking::kSharedWriteRetryMs,
        [&] {
            tablework::TableTurn turn = waits.takeTurn();
            kept = recordVersion(tables, note.id, saved.stored, note.savedAt, note.author);
            return kept ? tables::Try::Done : tables::againWhenLocked();
        },
        waits.pause);
    if (!kept) saved.versionLost = true;
    return saved;
}

}  // namespace veskaro::notes
