/*
 * Builds the run directories and the saves that the kill sweep works on, and makes each save
 * either whole or in three separate steps. A run starts with prepareRun, which creates the note
 * table, opens both tables through openRun and lets the save's own prepare function fill them.
 * Later opens of that directory go through openRun alone and should find the history already
 * there. saveSteps yields the states a kill may leave, while runSave makes the same change through
 * notes::writeNote, so the two must stay in step. The registry is shared by both tables, so code
 * that adds to the note table selects "mark" first.
 */
#include "tests/process/NoteSaves.h"

#include "notes/NoteTable.h"
#include "platform/Cp936.h"
#include "tables/CheckedReads.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tablework/TableTurn.h"
#include "tests/process/WriterValues.h"

namespace veskaro::process_tests {

namespace {

using tables::FieldValue;
using tables::TableRegistry;

// Text that cannot be converted becomes empty instead of stopping the run.
std::string cp936(const char* utf8) { return platform::cp936FromUtf8(utf8).value_or(""); }

// A text of length bytes that names its tag, so that a mix of two reads as neither.
std::string text(const std::string& tag, size_t length) { return repeatTo(tag + ";", length); }

// The history is open in the same registry and may be the selected table, so "mark" has to be
// selected before the add.
bool addNote(TableRegistry& tables, const std::string& id, const std::string& note) {
    return tables.select("mark") &&
           tables.addRecord({FieldValue::text(id), FieldValue::text(note)});
}

// The fixed time and author differ from those of the saves, so a seeded version cannot pass for
// the one a save records.
bool addVersion(TableRegistry& tables, const std::string& id, const std::string& note) {
    return notes::recordVersion(tables, id, note, "2027-01-03 10:00", {"earlier", "PC-0"});
}

// Contact b's stored note is not its newest version (that one's save was killed before
// recordVersion): the save keeps it first.
bool seedBefore(TableRegistry& tables) {
    // For b the note is 700 bytes of "b-old;" but its only version is 800 bytes of "b-earlier;".
    // The other two contacts have a version equal to their note.
    return addNote(tables, "wxid_a", text("a", 900)) &&
           addNote(tables, "wxid_b", text("b-old", 700)) &&
           addNote(tables, "wxid_c", text("c", 300)) &&
           addVersion(tables, "wxid_a", text("a", 900)) &&
           addVersion(tables, "wxid_b", text("b-earlier", 800)) &&
           addVersion(tables, "wxid_c", text("c", 300));
}

// Contact b keeps its 50 versions, the newest its note: the save drops the oldest.
bool fullHistory(TableRegistry& tables) {
    if (!addNote(tables, "wxid_a", text("a", 400)) ||
        !addNote(tables, "wxid_b", text("b-old", 600))) {
        return false;
    }
    // With 50 versions kept, i runs from 0 to 53 and the lengths from 100 to 1001 bytes. These 54
    // versions and the one added at the end exceed the limit, so the history is full before the
    // save begins.
    for (int i = 0; i < notes::kVersionsKept + 4; ++i) {
        if (!addVersion(tables, "wxid_b", text("b-v" + std::to_string(i), size_t(100 + i * 17)))) {
            return false;
        }
        // Contact a gets a version at every tenth step, so b's versions are not added in one
        // unbroken run.
        if (i % 10 == 0 && !addVersion(tables, "wxid_a", text("a-v" + std::to_string(i), 300))) {
            return false;
        }
    }
    // This must come last: it makes the newest version equal to the 600-byte note stored above.
    return addVersion(tables, "wxid_b", text("b-old", 600));
}

// Contact n has no note yet.
bool firstNote(TableRegistry& tables) {
    return addNote(tables, "wxid_a", text("a", 900)) && addNote(tables, "wxid_c", text("c", 300)) &&
           addVersion(tables, "wxid_a", text("a", 900));
}

}  // namespace

// The names are also the test's parameters and the saver's command-line argument, so a rename has
// to be made there too.
std::vector<NoteSave> noteSaves() {
    const notes::Author author{cp936("小王"), "PC-1"};
    return {
        {"seeds_the_stored_note", seedBefore, "wxid_b", text("b-new", 1300), "2027-01-04 14:55",
         author},
        {"drops_the_oldest", fullHistory, "wxid_b", text("b-new", 1100), "2027-01-04 14:56",
         author},
        {"first_note", firstNote, "wxid_n", text("n-new", 800), "2027-01-04 14:57", author},
    };
}

std::optional<NoteSave> noteSave(std::string_view name) {
    // noteSaves builds a new vector for each call, so moving an element out of it affects no other
    // caller.
    for (NoteSave& save : noteSaves()) {
        if (save.name == name) return std::move(save);
    }
    return std::nullopt;
}

std::string notePath(const std::string& dir) {
    return dir + platform::kDirectorySeparator + tables::schema::kNoteFile;
}

std::string historyPath(const std::string& dir) {
    return dir + platform::kDirectorySeparator + tables::schema::kHistoryFile;
}

notes::HistoryOpen openRun(platform::FileSystem& files, TableRegistry& tables,
                           const std::string& dir) {
    // The alias given here is the one that select("mark") relies on throughout this code.
    if (tables.open(notePath(dir), "mark") != 1) return notes::HistoryOpen::Failed;
    return notes::openHistory(files, tables, dir).outcome;
}

bool prepareRun(platform::FileSystem& files, platform::Clock& clock, const std::string& dir,
                const NoteSave& save) {
    if (!tables::createTable(files, notePath(dir), tables::schema::noteFields())) return false;
    TableRegistry tables(files, clock);
    // Only Created will do: a directory that already holds a history gives Opened and counts as a
    // failure, so each run needs a fresh directory.
    return openRun(files, tables, dir) == notes::HistoryOpen::Created && save.prepare(tables);
}

std::optional<std::string> storedNote(TableRegistry& tables, const std::string& contact) {
    const tables::Found found = notes::findNote(tables, contact);
    // A missing record and an empty note both come back as ""; a caller that must tell them apart
    // has to ask findNote as well.
    if (found == tables::Found::No) return std::string();
    if (found != tables::Found::Yes) return std::nullopt;
    std::optional<FieldValue> note = tables::readFieldChecked(tables, tables::schema::kNoteField);
    if (!note || !note->isText()) return std::nullopt;
    return note->asBytes();
}

std::vector<SaveStep> saveSteps(const NoteSave& save) {
    // The order and number of steps matter to the test, which takes the state after the second as
    // "note written" and the state after the third as "done".
    return {
        [&save](TableRegistry& tables, platform::Clock&) {
            // A contact without a note passes "" on to keepEarlier; only a failed read stops the
            // step here.
            const std::optional<std::string> stored = storedNote(tables, save.contact);
            return stored && notes::keepEarlier(tables, save.contact, *stored);
        },
        // The note alone, as the save writes it between its two history steps.
        [&save](TableRegistry& tables, platform::Clock&) {
            // A found record is changed in place, with nullopt leaving its contact field alone.
            // The add needs a definite No, so a failed search cannot lead to a second record for
            // the contact.
            const tables::Found found = notes::findNote(tables, save.contact);
            if (found == tables::Found::Yes)
                return tables.modifyRecord({std::nullopt, FieldValue::text(save.text)});
            return found == tables::Found::No && tables.select("mark") &&
                   tables.addRecord({FieldValue::text(save.contact), FieldValue::text(save.text)});
        },
        [&save](TableRegistry& tables, platform::Clock&) {
            return notes::recordVersion(tables, save.contact, save.text, save.savedAt, save.author);
        },
    };
}

bool runSave(const NoteSave& save, TableRegistry& tables, platform::Clock& clock) {
    const std::optional<std::string> stored = storedNote(tables, save.contact);
    if (!stored) return false;
    // Loaded as stored: nobody else writes, so the save stores the text as it is.
    notes::NoteWrite note{save.contact, save.text, *stored, save.author, save.savedAt};
    // storedNote gave "" for a contact without a record, so loaded is cleared to tell writeNote
    // that there was no note, not an empty one.
    if (notes::findNote(tables, save.contact) == tables::Found::No) note.loaded = std::nullopt;
    const notes::NoteSaved saved = notes::writeNote(
        tables, clock, note,
        {[] { return tablework::TableTurn(); }, [&clock](uint32_t ms) { clock.sleepMs(ms); }},
        [] { return true; });
    // Written alone is not enough: the save also fails here if its version was lost or the stored
    // text differs from the one asked for.
    return saved.outcome == notes::WriteOutcome::Written && !saved.versionLost &&
           saved.stored == save.text;
}

}  // namespace veskaro::process_tests
