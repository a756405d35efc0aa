#include "notes/NoteTable.h"

#include <optional>

#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tables/LockRetry.h"
#include "tables/Schema.h"

namespace veskaro::notes {

namespace {

using tables::schema::kNoteField;
using tables::schema::kWxidField;

// One try, with the turn held. Refused leaves the reason in the thread's failure.
WriteOutcome tryWrite(tables::TableRegistry& tables, const NoteWrite& note) {
    // A search that failed proves nothing about the stored note: adding would leave a
    // second record for the contact, whose older one every load would show.
    const tables::Found found = findNote(tables, note.id);
    if (found == tables::Found::WrongKind) return WriteOutcome::WrongKind;
    if (found == tables::Found::Failed) return WriteOutcome::Refused;
    bool written = false;
    if (found == tables::Found::Yes) {
        written = tables.modifyRecord({std::nullopt, tables::FieldValue::text(note.text)});
    } else if (tables.select("mark")) {
        written = tables.addRecord(
            {tables::FieldValue::text(note.id), tables::FieldValue::text(note.text)});
    }
    if (written) return WriteOutcome::Written;
    return tables::isLockRefusal(tables::lastFailure().code) ? WriteOutcome::Refused
                                                             : WriteOutcome::Failed;
}

}  // namespace

tables::Found findNote(tables::TableRegistry& tables, const std::string& contact) {
    if (!tables.select("mark")) return tables::Found::No;
    tables.goToFirst();
    return tables::findChecked(tables, [&] {
        std::optional<tables::FieldValue> stored = tables::readFieldChecked(tables, kWxidField);
        if (!stored) return tables::Found::Failed;
        if (!stored->isText()) return tables::Found::WrongKind;
        return stored->asBytes() == contact ? tables::Found::Yes : tables::Found::No;
    });
}

WriteOutcome writeNote(tables::TableRegistry& tables, platform::Clock& clock, const NoteWrite& note,
                       const WriteWaits& waits, const std::function<bool()>& isCurrent) {
    WriteOutcome outcome = WriteOutcome::Refused;
    tables::retryUntilDone(
        clock, tables::locking::kSharedWriteRetryMs,
        [&] {
            tablework::TableTurn turn = waits.takeTurn();
            if (!isCurrent()) {
                outcome = WriteOutcome::Superseded;
                return tables::Try::Done;
            }
            outcome = tryWrite(tables, note);
            // Only a lock goes away by waiting; a refused try has written nothing that counts.
            return outcome == WriteOutcome::Refused ? tables::againWhenLocked() : tables::Try::Done;
        },
        waits.pause);
    return outcome;
}

}  // namespace veskaro::notes
