// The kill sweep of a note save across its two tables: a note_saver process keeps the
// stored note in the history, writes the note and records its version, and is killed with
// SIGKILL before each of its writes in turn (and once more with that write cut short at a
// page boundary). After each kill the note table holds the old note or the new one whole,
// both tables check clean once reopened, the history lost at most the version being
// written, and the next save keeps the note the kill left.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "notes/history/NoteHistory.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableFiles.h"
#include "tests/process/NoteSaves.h"
#include "tests/process/ProcessSupport.h"

namespace veskaro::process_tests {
namespace {

using notes::NoteVersion;
using tables::TableRegistry;
using Versions = std::vector<NoteVersion>;

// What a process finds in a run directory: the contact's note and its versions.
struct Found {
    std::string note;
    Versions versions;
};

Found read(TableRegistry& tables, const std::string& contact) {
    Found found;
    std::optional<std::string> note = storedNote(tables, contact);
    EXPECT_TRUE(note);
    std::optional<Versions> versions = notes::versionsOf(tables, contact);
    EXPECT_TRUE(versions);
    return {note.value_or(""), versions.value_or(Versions())};
}

// The pairs of note and versions that a kill may leave: those before the save and after
// each of its steps, and inside recordVersion the new version appended with none, some or
// all of the oldest ones dropped.
std::vector<Found> allowedStates(const NoteSave& save, const std::string& dir) {
    auto& files = platform::nativeFileSystem();
    auto& clock = platform::systemClock();
    std::vector<Found> states;
    TableRegistry tables(files, clock);
    EXPECT_EQ(openRun(files, tables, dir), notes::HistoryOpen::Opened);
    states.push_back(read(tables, save.contact));
    for (const SaveStep& step : saveSteps(save)) {
        EXPECT_TRUE(step(tables, clock));
        states.push_back(read(tables, save.contact));
    }
    const Found written = states[2];
    const Found done = states[3];
    Found appended{done.note, written.versions};
    appended.versions.insert(appended.versions.begin(), done.versions.front());
    while (appended.versions.size() > done.versions.size()) {
        states.push_back(appended);
        appended.versions.pop_back();
    }
    EXPECT_EQ(appended.versions, done.versions) << "the save dropped other than the oldest";
    return states;
}

bool isOneOf(const Found& found, const std::vector<Found>& allowed) {
    for (const Found& state : allowed) {
        if (state.note == found.note && state.versions == found.versions) return true;
    }
    return false;
}

// After a kill: reopened, both tables check clean, the note and versions are a state the
// save passes through, and the next save keeps the note the kill left.
void checkAfterKill(const NoteSave& save, const std::string& dir,
                    const std::vector<Found>& allowed) {
    auto& files = platform::nativeFileSystem();
    auto& clock = platform::systemClock();
    {
        TableRegistry reopened(files, clock);
        // Never taken for damage: a remade store would have lost every version.
        ASSERT_EQ(openRun(files, reopened, dir), notes::HistoryOpen::Opened);
    }
    EXPECT_EQ(tables::checkTable(files, notePath(dir)), std::vector<std::string>());
    EXPECT_EQ(tables::checkTable(files, historyPath(dir)), std::vector<std::string>());

    TableRegistry tables(files, clock);
    ASSERT_EQ(openRun(files, tables, dir), notes::HistoryOpen::Opened);
    const Found found = read(tables, save.contact);
    EXPECT_TRUE(isOneOf(found, allowed))
        << "note of " << found.note.size() << " bytes, " << found.versions.size() << " versions";

    NoteSave next = save;
    next.text = "the next save";
    next.author = {"next", "PC-2"};
    ASSERT_TRUE(runSave(next, tables, clock));
    const Found after = read(tables, save.contact);
    EXPECT_EQ(after.note, next.text);
    ASSERT_FALSE(after.versions.empty());
    EXPECT_EQ(after.versions[0], (NoteVersion{next.text, next.savedAt, next.author}));
    if (!found.note.empty()) {
        ASSERT_GE(after.versions.size(), 2u);
        EXPECT_EQ(after.versions[1].text, found.note);
    }
}

class NoteSaveKills : public ::testing::TestWithParam<const char*> {};

TEST_P(NoteSaveKills, SaverKilledBeforeAnyWrite_LeavesTheNoteWholeAndAtMostItsVersionLost) {
    const std::optional<NoteSave> save = noteSave(GetParam());
    ASSERT_TRUE(save);
    auto& files = platform::nativeFileSystem();
    auto& clock = platform::systemClock();
    TempDir dir("veskaro-note-save-kill");
    auto freshRun = [&](const std::string& name) {
        const std::string run = dir.file(name);
        platform::FileError error = platform::FileError::None;
        if (!files.makeDirectory(run, error) || !prepareRun(files, clock, run, *save)) {
            [&] {
                FAIL() << "could not prepare " << run << ": " << int(tables::lastFailure().code);
            }();
        }
        return run;
    };
    const std::vector<Found> allowed = allowedStates(*save, freshRun("whole"));
    if (HasFailure()) return;

    std::string run;
    sweepKilledWriters(
        [&](int stopAt, bool torn) {
            run = freshRun("stop" + std::to_string(stopAt) + (torn ? "-torn" : ""));
            return startProgram(VESKARO_NOTE_SAVER,
                                {run, save->name, std::to_string(stopAt), torn ? "1" : "0"}, -1);
        },
        [&] { checkAfterKill(*save, run, allowed); });
}

INSTANTIATE_TEST_SUITE_P(Saves, NoteSaveKills,
                         ::testing::Values("seeds_the_stored_note", "drops_the_oldest",
                                           "first_note"));

}  // namespace
}  // namespace veskaro::process_tests
