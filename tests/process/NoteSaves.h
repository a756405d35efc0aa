// The note saves of the kill sweep on real files, shared by the test and the note_saver
// process it kills: the run directory each save starts from, and the save itself, step by
// step as the note keeper makes it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notes/history/NoteHistory.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableRegistry.h"

namespace veskaro::process_tests {

struct NoteSave {
    std::string name;
    // Fills the note table ("mark") and the history, both open and empty; false when a
    // write failed.
    std::function<bool(tables::TableRegistry&)> prepare;
    std::string contact;
    std::string text;
    std::string savedAt;
    notes::Author author;
};

std::vector<NoteSave> noteSaves();
// One of them by name; nothing when there is none.
std::optional<NoteSave> noteSave(std::string_view name);

// The note table's path in a run directory.
std::string notePath(const std::string& dir);
// The history store's path in a run directory.
std::string historyPath(const std::string& dir);

// Opens the note table and the history in dir, as the program's start does: the history's
// outcome, Failed when the note table could not be opened.
notes::HistoryOpen openRun(platform::FileSystem& files, tables::TableRegistry& tables,
                           const std::string& dir);

// Makes both tables in dir, which exists, and fills them as save says. False on failure.
bool prepareRun(platform::FileSystem& files, platform::Clock& clock, const std::string& dir,
                const NoteSave& save);

// The contact's note, "" when it has none; nullopt when it could not be read.
std::optional<std::string> storedNote(tables::TableRegistry& tables, const std::string& contact);

// What the save does, step by step, for the states a kill may leave: keepEarlier of the
// note as stored, the note's write alone, recordVersion. Each is false when it failed.
// They refer to save, which must outlive them.
using SaveStep = std::function<bool(tables::TableRegistry&, platform::Clock&)>;
std::vector<SaveStep> saveSteps(const NoteSave& save);
// The save itself, as the note keeper makes it (notes::writeNote, loaded as stored); true
// when it stored the text and its version.
bool runSave(const NoteSave& save, tables::TableRegistry& tables, platform::Clock& clock);

}  // namespace veskaro::process_tests
