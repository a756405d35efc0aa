// The note history's store on the simulated disk: made when missing, a damaged one moved
// aside unchanged and made anew, a locked one left alone; the versions a contact keeps,
// and what a failed read or a refused lock leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notes/history/NoteHistory.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "tests/replies/LockHookFiles.h"

namespace veskaro::notes {
namespace {

using platform::SimCall;
using platform::SimDisk;
using tables::FieldValue;

// The conversion's result is dereferenced without a check, so pass only text that code page 936
// can hold. The tests need it because file names, field names and Chinese texts are compared here
// as CP936 bytes, not as the UTF-8 of the source.
std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

// The tests read, cut and patch this path directly on the simulated disk, so it must be the exact
// name openHistory derives from the directory "/run".
const std::string kStore = "/run/" + cp936("用户备注历史.edb");
// Holds the note texts of the table's memo field. It shares the table's base name, and a store
// counts as whole only when both files are there and readable.
const std::string kMemo = "/run/" + cp936("用户备注历史.EDT");
// Where the store's records start: behind the header and its five field descriptors.
constexpr uint64_t kFirstRecordByte =
    tables::format::kDescriptorsOffset + tables::format::kDescriptorSize * 5;

// The suffix goes behind the whole name, extension included, and n follows it without a separator.
// For n = 1 the table's name ends in ".edb", then the marker, then "1".
std::string movedName(const std::string& path, int n) {
    return path + cp936(".损坏") + std::to_string(n);
}

// A note text long enough for a chain of several memo blocks.
std::string longText(const std::string& tag, size_t length = 1300) {
    // Repeating the tag gives each tag a text of its own, so a text put together from another
    // record's blocks would not compare equal.
    std::string text;
    while (text.size() < length) text += tag + ";";
    // The loop may overshoot, and this trims to the exact length: tag "a1" adds 3 bytes a turn,
    // reaches 1302 after 434 turns and is cut to 1300.
    text.resize(length);
    return text;
}

// The defaults, an empty time and an empty author, are what a version appended by keepEarlier is
// expected to carry, so such a version can be written as version(text).
NoteVersion version(std::string text, std::string savedAt = {}, Author author = {}) {
    return {std::move(text), std::move(savedAt), std::move(author)};
}

// Gives each test a fresh disk, clock and registry. The helpers without a registry argument work
// on the fixture's own one; tests that play an earlier run, a later start or another process make
// further registries over the same disk, or use a disk of their own.
class History : public ::testing::Test {
protected:
    HistoryOpening open(tables::TableRegistry& reg) { return openHistory(files, reg, "/run"); }
    // A store made and filled by an earlier run, closed again.
    void makeStore(const std::function<void(tables::TableRegistry&)>& fill) {
        tables::TableRegistry earlier(files, clock);
        // An ASSERT leaves only the function it stands in. If the store can't be made, fill is
        // skipped and the calling test runs on with a failure already recorded.
        ASSERT_EQ(open(earlier).outcome, HistoryOpen::Created);
        fill(earlier);
    }
    // The overload for the fixture's own registry; it hands everything on to the static one.
    void record(const std::string& contact, const std::string& text,
                const std::string& savedAt = "2027-01-04 14:55",
                const Author& author = {"op", "pc"}) {
        record(registry, contact, text, savedAt, author);
    }
    // Static, so that the lambdas given to makeStore can call it without capturing the fixture,
    // and so that it serves registries over other disks as well.
    static void record(tables::TableRegistry& reg, const std::string& contact,
                       const std::string& text, const std::string& savedAt = "2027-01-04 14:55",
                       const Author& author = {"op", "pc"}) {
        // Success here means only that the call returned true. A text equal to the contact's
        // newest version also passes, without a record being added.
        ASSERT_TRUE(recordVersion(reg, contact, text, savedAt, author))
            << int(tables::lastFailure().code);
    }
    std::vector<NoteVersion> versions(const std::string& contact) {
        // An empty optional means the read failed, while an empty vector means the contact has no
        // versions. The failed read is reported here and then turned into an empty list, so a test
        // that must tell the two apart calls versionsOf itself.
        std::optional<std::vector<NoteVersion>> got = versionsOf(registry, contact);
        EXPECT_TRUE(got) << int(tables::lastFailure().code);
        return got.value_or(std::vector<NoteVersion>());
    }
    std::vector<std::string> texts(const std::string& contact) {
        std::vector<std::string> out;
        for (const NoteVersion& v : versions(contact)) out.push_back(v.text);
        return out;
    }
    // Records of the store, marked ones too.
    int32_t storedRecords() {
        // The count belongs to the selected table, so the history is selected first. Records
        // marked deleted stay in the count until a purge removes them.
        EXPECT_TRUE(registry.select(kHistoryAlias));
        return registry.recordCount();
    }
    // Marks the record at index deleted, as a version dropped by another process.
    void markDeleted(int32_t index) {
        // The index is zero-based, in the order of appending, and counts the records of all
        // contacts, marked ones included.
        ASSERT_TRUE(registry.select(kHistoryAlias));
        registry.goToFirst();
        // goToFirst already stands on record 0, so the skip is left out for index 0; for others it
        // moves forward by index records.
        ASSERT_TRUE(index == 0 || registry.skip(index));
        ASSERT_TRUE(registry.deleteRecord());
    }

    // The order of these members matters: files is built over disk, and registry over files and
    // clock. They are destroyed in reverse, so the registry goes while its disk still exists.
    SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
};

TEST_F(History, Open_MakesAnEmptyStoreOfTheHistoryFields_WhenThereIsNone) {
    const HistoryOpening opening = open(registry);
    EXPECT_EQ(opening.outcome, HistoryOpen::Created);
    EXPECT_EQ(opening.movedTo, "");
    ASSERT_TRUE(registry.select(kHistoryAlias));
    std::optional<tables::TableInfo> info = registry.describe();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->recordCount, 0);
    // Order, names, kinds and text widths are all part of the stored format. Records are appended
    // by position, as the test with the direct addRecord calls does, so a reordered field would
    // put values into the wrong column.
    const std::vector<tables::FieldSpec> wanted = {{cp936("用户WXID"), tables::FieldKind::Text, 40},
                                                   {cp936("便签"), tables::FieldKind::Memo, 0},
                                                   {cp936("保存时间"), tables::FieldKind::Text, 20},
                                                   {cp936("客服"), tables::FieldKind::Text, 32},
                                                   {cp936("电脑"), tables::FieldKind::Text, 32}};
    ASSERT_EQ(info->fields.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(info->fields[i].name, wanted[i].name);
        EXPECT_EQ(info->fields[i].kind, wanted[i].kind);
        // The declared width is compared for text fields only; the 0 given for the memo field is
        // just a filler.
        if (wanted[i].kind == tables::FieldKind::Text) {
            EXPECT_EQ(info->fields[i].declaredWidth, wanted[i].textWidth);
        }
    }
    EXPECT_TRUE(tables::checkTable(files, kStore).empty());
    // A new store reads as an empty list rather than as a failure.
    EXPECT_EQ(versions("wxid_a"), std::vector<NoteVersion>());
}

TEST_F(History, Open_KeepsTheStoreAsItWas_AndOpeningTwiceIsOpened) {
    makeStore([](tables::TableRegistry& reg) {
        record(reg, "wxid_a", "first", "2027-01-04 14:55", {"op", "pc"});
        record(reg, "wxid_a", "second", "2027-01-05 09:00", {"op2", "pc2"});
    });
    // Taken after the earlier registry has closed. Comparing the table's bytes after two opens
    // shows that opening a whole store with nothing to purge leaves the table file unwritten.
    const std::optional<SimDisk::Bytes> before = disk.read(kStore);
    EXPECT_EQ(open(registry).outcome, HistoryOpen::Opened);
    // The second open runs on a registry that already has the history open, and must report Opened
    // as well.
    EXPECT_EQ(open(registry).outcome, HistoryOpen::Opened);
    EXPECT_EQ(disk.read(kStore), before);
    EXPECT_EQ(versions("wxid_a"),
              (std::vector<NoteVersion>{version("second", "2027-01-05 09:00", {"op2", "pc2"}),
                                        version("first", "2027-01-04 14:55", {"op", "pc"})}));
}

TEST_F(History, Open_MovesADamagedStoreAsideUnchanged_AndMakesANewOne) {
    struct Case {
        const char* name;
        std::function<void(SimDisk&)> damage;
        std::string movedTo;  // where the table file goes, or the memo file when alone
        bool memoMoved;
    };
    // Builds a damage function that keeps the first length bytes of the table file and leaves the
    // memo file as it is.
    auto cutTable = [](size_t length) {
        return [length](SimDisk& d) {
            SimDisk::Bytes bytes = *d.read(kStore);
            bytes.resize(length);
            d.write(kStore, bytes);
        };
    };
    // Builds a damage function that overwrites bytes in place, so the file keeps its length; at
    // plus the size of with must lie within the file. Replacements containing zero bytes are
    // passed as a std::string with an explicit length, since a plain literal would end at its
    // first zero.
    auto patch = [](const std::string& path, size_t at, std::string with) {
        return [path, at, with](SimDisk& d) {
            SimDisk::Bytes bytes = *d.read(path);
            std::copy(with.begin(), with.end(), bytes.begin() + ptrdiff_t(at));
            d.write(path, bytes);
        };
    };
    // The expected name is the table's wherever a table file is left to move, even if the damage
    // is in the memo file. Only when the memo file is alone does movedTo name the memo.
    const Case cases[] = {
        {"table cut inside its header", cutTable(60), movedName(kStore, 1), true},
        {"table cut inside its field descriptors", cutTable(kFirstRecordByte - 72 * 3),
         movedName(kStore, 1), true},
        {"table of a bad signature", patch(kStore, 0, "XXXX"), movedName(kStore, 1), true},
        {"table whose record size is none", patch(kStore, 24, std::string(4, '\0')),
         movedName(kStore, 1), true},
        {"memo file of a bad signature", patch(kMemo, 0, "XXXX"), movedName(kStore, 1), true},
        {"memo file of another version", patch(kMemo, 4, std::string("\0\0\2\0", 4)),
         movedName(kStore, 1), true},
        {"memo file missing", [](SimDisk& d) { d.remove(kMemo); }, movedName(kStore, 1), false},
        {"memo file left alone", [](SimDisk& d) { d.remove(kStore); }, movedName(kMemo, 1), true},
        {"a store moved aside before",
         [&](SimDisk& d) {
             // Takes the first free name in advance, so the table must go to number 2. The memo
             // file is expected under number 2 as well, although its own number 1 is free: the
             // pair keeps a common number, and the earlier copy isn't overwritten.
             d.write(movedName(kStore, 1), {1, 2, 3});
             cutTable(60)(d);
         },
         movedName(kStore, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own disk, files and clock, so a file moved aside in one case can't
        // shift the numbering in the next.
        SimDisk d;
        platform::SimFileSystem fs(d);
        platform::SimClock cl;
        {
            // This registry lives only in the inner block, so the store is closed before its files
            // are damaged.
            tables::TableRegistry earlier(fs, cl);
            ASSERT_EQ(openHistory(fs, earlier, "/run").outcome, HistoryOpen::Created);
            record(earlier, "wxid_a", longText("kept"));
        }
        c.damage(d);
        // Read after the damage and before the open: the copies moved aside must hold the damaged
        // bytes exactly, not the bytes of the whole store.
        const std::optional<SimDisk::Bytes> table = d.read(kStore);
        const std::optional<SimDisk::Bytes> memo = d.read(kMemo);

        tables::TableRegistry reg(fs, cl);
        const HistoryOpening opening = openHistory(fs, reg, "/run");
        EXPECT_EQ(opening.outcome, HistoryOpen::Remade);
        EXPECT_EQ(opening.movedTo, c.movedTo);
        // Although a usable store comes out of it, the opening still carries the reason the old
        // one was given up.
        EXPECT_NE(opening.failure, tables::Failure::None);
        // rfind with position 0 tests whether movedTo starts with the table's path, which tells a
        // moved table from a memo file moved alone.
        const bool tableMoved = c.movedTo.rfind(kStore, 0) == 0;
        // Takes the number from the last character, so it works for a single digit: a name ending
        // in "2" gives n = 2.
        const int n = c.movedTo.back() - '0';
        if (tableMoved) {
            EXPECT_EQ(d.read(movedName(kStore, n)), table);
        }
        if (c.memoMoved) {
            EXPECT_EQ(d.read(movedName(kMemo, n)), memo);
        }
        // No second copy of the memo file may appear under the next number, which would mean that
        // one opening had moved files aside twice.
        EXPECT_FALSE(d.exists(movedName(kMemo, n + 1)));
        EXPECT_TRUE(tables::checkTable(fs, kStore).empty());
        EXPECT_EQ(versionsOf(reg, "wxid_a"), std::vector<NoteVersion>());
        // The new store has to take and return a version within the same start, not just exist.
        EXPECT_TRUE(recordVersion(reg, "wxid_a", "after", "2027-01-04 15:00", {"op", "pc"}));
        EXPECT_EQ(versionsOf(reg, "wxid_a"),
                  std::vector<NoteVersion>{version("after", "2027-01-04 15:00", {"op", "pc"})});
    }
}

TEST_F(History, Open_LeavesAStoreAnotherProcessHoldsLocked_AndOpensItOnceReleased) {
    makeStore([](tables::TableRegistry& reg) { record(reg, "wxid_a", longText("kept")); });
    struct Case {
        const char* name;
        std::string path;
        uint64_t byte;
    };
    const Case cases[] = {
        {"the table header", kStore, tables::locking::kTableHeaderByte},
        {"the first byte of the table", kStore, 0},
        {"the memo header", kMemo, tables::locking::kMemoHeaderByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are read before the lock is taken, as the reference for showing that the
        // refused open changed neither of them.
        const std::optional<SimDisk::Bytes> table = disk.read(kStore);
        const std::optional<SimDisk::Bytes> memo = disk.read(kMemo);
        tables::TableRegistry reg(files, clock);
        {
            // The lock lasts as long as held does. It is released at the end of the block, and the
            // same registry then opens the store, so a failed try must leave nothing in the
            // registry that blocks the next one.
            auto held = platform::holdByteAsAnotherProcess(disk, c.path, c.byte);
            ASSERT_TRUE(held);
            const HistoryOpening opening = open(reg);
            EXPECT_EQ(opening.outcome, HistoryOpen::Failed);
            // The kind of failure is what separates this from damage: a lock refusal must lead to
            // Failed with both files in place, never to a store moved aside and remade.
            EXPECT_TRUE(tables::isLockRefusal(opening.failure)) << int(opening.failure);
            EXPECT_TRUE(tables::isLockRefusal(tables::lastFailure().code));
            // After a failed open the alias must not be registered, or later calls would work on a
            // half-opened table.
            EXPECT_FALSE(reg.select(kHistoryAlias));
        }
        EXPECT_EQ(disk.read(kStore), table);
        EXPECT_EQ(disk.read(kMemo), memo);
        EXPECT_FALSE(disk.exists(movedName(kStore, 1)));
        EXPECT_FALSE(disk.exists(movedName(kMemo, 1)));
        EXPECT_EQ(open(reg).outcome, HistoryOpen::Opened);
        std::optional<std::vector<NoteVersion>> kept = versionsOf(reg, "wxid_a");
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->size(), 1u);
        EXPECT_EQ(kept->front().text, longText("kept"));
        disk.setMandatoryLocks(false);
    }
}

TEST_F(History, Open_TakesAReadThatFailedOnceForNoDamage) {
    makeStore([](tables::TableRegistry& reg) { record(reg, "wxid_a", "kept"); });
    const std::optional<SimDisk::Bytes> table = disk.read(kStore);
    {
        // The fault alone makes the open fail as a damaged header does.
        tables::TableRegistry probe(files, clock);
        // Makes the first read from here on fail once. The registry's plain open then returns 0
        // with NotATable, the same code a bad header gives, so the code alone can't tell
        // openHistory whether the file is damaged.
        disk.fail(SimCall::Read, 1, platform::FileError::HardwareFault);
        ASSERT_EQ(probe.open(kStore, "probe"), 0);
        ASSERT_EQ(tables::lastFailure().code, tables::Failure::NotATable);
    }
    // The same single fault under openHistory. It can end in Opened only if the store is tried
    // again before it is judged damaged; otherwise a passing disk error would move a whole history
    // aside.
    disk.fail(SimCall::Read, 1, platform::FileError::HardwareFault);
    EXPECT_EQ(open(registry).outcome, HistoryOpen::Opened);
    EXPECT_EQ(disk.read(kStore), table);
    EXPECT_FALSE(disk.exists(movedName(kStore, 1)));
    EXPECT_EQ(texts("wxid_a"), std::vector<std::string>{"kept"});
}

TEST_F(History, Open_PurgesTheMarkedRecords_OnlyWhenMoreThanHalfAreMarked) {
    struct Case {
        int records;
        std::vector<int32_t> marked;
        int32_t left;
    };
    // The purge needs strictly more than half: 3 of 5 marked leaves 2 records, while 2 of 4 is
    // exactly half and leaves all 4 in the file. The field left counts stored records, marked ones
    // too.
    const Case cases[] = {
        {5, {0, 2, 4}, 2},
        {4, {1, 3}, 4},  // half: kept as they are
        {3, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.marked.size()) + " of " + std::to_string(c.records));
        SimDisk d;
        platform::SimFileSystem fs(d);
        {
            tables::TableRegistry earlier(fs, clock);
            ASSERT_EQ(openHistory(fs, earlier, "/run").outcome, HistoryOpen::Created);
            for (int i = 0; i < c.records; ++i) {
                // Each record gets its own contact and its own text, so a record that pointed to
                // the wrong memo text after the purge would show up below.
                record(earlier, "wxid_" + std::to_string(i), longText(std::to_string(i), 700));
            }
            // Marking doesn't move records, so the indices stay valid while the loop goes on.
            for (int32_t index : c.marked) {
                earlier.goToFirst();
                ASSERT_TRUE(index == 0 || earlier.skip(index));
                ASSERT_TRUE(earlier.deleteRecord());
            }
        }
        tables::TableRegistry reg(fs, clock);
        ASSERT_EQ(openHistory(fs, reg, "/run").outcome, HistoryOpen::Opened);
        // Counted without a select, which relies on openHistory leaving the history as the
        // selected table.
        EXPECT_EQ(reg.recordCount(), c.left);
        for (int i = 0; i < c.records; ++i) {
            const bool marked = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
            std::optional<std::vector<NoteVersion>> kept =
                versionsOf(reg, "wxid_" + std::to_string(i));
            ASSERT_TRUE(kept);
            // What a contact sees is the same with and without a purge: a marked version is gone,
            // an unmarked one is there with its text. The purge changes only the size of the
            // store.
            EXPECT_EQ(kept->size(), marked ? 0u : 1u) << i;
            if (!marked && kept->size() == 1) {
                EXPECT_EQ(kept->front().text, longText(std::to_string(i), 700));
            }
        }
        EXPECT_TRUE(tables::checkTable(fs, kStore).empty());
    }
}

TEST_F(History, Open_LeavesThePurgeForTheNextStart_WhenAnotherProcessTakesALockFirst) {
    makeStore([](tables::TableRegistry& reg) {
        // With 2 of 3 records marked the next start is due to purge, since that is more than half.
        for (int i = 0; i < 3; ++i) record(reg, "wxid_" + std::to_string(i), "v");
        for (int i = 0; i < 2; ++i) {
            reg.goToFirst();
            ASSERT_TRUE(i == 0 || reg.skip(i));
            ASSERT_TRUE(reg.deleteRecord());
        }
    });
    // Another process locks a record just before the purge's whole-file lock, the third
    // whole-file lock of the start (the open's two come first).
    replies::testing::LockHookFiles hooked(files);
    std::unique_ptr<platform::File> held;
    int wholeFileLocks = 0;
    hooked.beforeLock([&](uint64_t offset, uint64_t length) {
        // The counter stands last in the condition, so it advances only for locks that match the
        // whole-file range, and the test for 3 is true just once.
        if (offset == tables::locking::kWholeFile.begin &&
            length == tables::locking::kWholeFile.end && ++wholeFileLocks == 3) {
            held = platform::holdByteAsAnotherProcess(disk, kStore, kFirstRecordByte);
        }
    });
    tables::TableRegistry reg(hooked, clock);
    // A purge that can't get its lock doesn't fail the start: the store is open and usable, with
    // its marked records still in it.
    EXPECT_EQ(openHistory(hooked, reg, "/run").outcome, HistoryOpen::Opened);
    // Shows that the hook fired and the other process really got its lock.
    ASSERT_TRUE(held);
    EXPECT_EQ(reg.recordCount(), 3);
    // The lock has to be gone before the next start, which is then expected to do the purge put
    // off here and bring 3 records down to 1.
    held.reset();
    disk.setMandatoryLocks(false);

    tables::TableRegistry next(files, clock);
    EXPECT_EQ(openHistory(files, next, "/run").outcome, HistoryOpen::Opened);
    EXPECT_EQ(next.recordCount(), 1);
}

TEST_F(History, Open_FailsWithoutMakingAnything_WhenTheDirectoryRefusesTheFiles) {
    disk.fail(SimCall::Open, 1, platform::FileError::AccessDenied, platform::SimRepeat::ForGood);
    const HistoryOpening opening = open(registry);
    EXPECT_EQ(opening.outcome, HistoryOpen::Failed);
    EXPECT_EQ(opening.failure, tables::Failure::AccessDenied);
    EXPECT_FALSE(registry.select(kHistoryAlias));
    // With no open store this must be the empty optional, not an empty list, which a caller would
    // take for a contact without versions.
    EXPECT_EQ(versionsOf(registry, "wxid_a"), std::nullopt);
    // Both writing calls must report failure too, so that a caller doesn't take the note for kept.
    EXPECT_FALSE(keepEarlier(registry, "wxid_a", "note"));
    EXPECT_FALSE(recordVersion(registry, "wxid_a", "note", "", {}));
}

TEST_F(History, VersionsOf_GivesTheContactsLiveVersionsNewestFirst) {
    // The records below get the indices 0 to 4 in order of appending. With index 2 marked, wxid_a
    // is left with 4 and 0, and newest first means walking them from the end.
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    record("wxid_a", longText("a1"), "2027-01-04 14:55", {cp936("小王"), "PC-1"});
    record("wxid_b", "b1");
    record("wxid_a", "a2");
    record("wxid_ab", "ab1");  // an id that starts like another is another contact
    record("wxid_a", longText("a3", 700), "2027-01-06 08:01", {cp936("小李"), "PC-2"});
    markDeleted(2);  // a2
    EXPECT_EQ(versions("wxid_a"),
              (std::vector<NoteVersion>{
                  version(longText("a3", 700), "2027-01-06 08:01", {cp936("小李"), "PC-2"}),
                  version(longText("a1"), "2027-01-04 14:55", {cp936("小王"), "PC-1"})}));
    EXPECT_EQ(texts("wxid_b"), std::vector<std::string>{"b1"});
    EXPECT_EQ(texts("wxid_c"), std::vector<std::string>());
}

TEST_F(History, VersionsOf_ReadsAgain_WhenAnotherProcessPurgesBetweenItsReads) {
    makeStore([&](tables::TableRegistry& reg) {
        // The count is read before each append, so the texts are numbered by record index:
        // wxid_b0, wxid_a1, wxid_a2, wxid_b3, wxid_b4.
        for (const char* contact : {"wxid_b", "wxid_a", "wxid_a", "wxid_b", "wxid_b"}) {
            record(reg, contact,
                   longText(std::string(contact) + std::to_string(reg.recordCount())));
        }
        // Marks wxid_b0 at index 0. That is 1 of 5, not more than half, so neither of the openings
        // below purges and the purge is left to the hook.
        reg.goToFirst();
        ASSERT_TRUE(reg.deleteRecord());
    });
    const std::vector<std::string> before = {longText("wxid_a2"), longText("wxid_a1")};
    // A second file system over the same disk plays the other process. Its calls don't pass
    // through the hooked files, so its purge doesn't set off the hook.
    platform::SimFileSystem otherFiles(disk);
    tables::TableRegistry other(otherFiles, clock);
    ASSERT_EQ(openHistory(otherFiles, other, "/run").outcome, HistoryOpen::Opened);
    // The other process purges once the walk is done, as the first text is about to be
    // read: the records the walk saw at 1 and 2 are at 0 and 1 then, and others at 1 and 2.
    replies::testing::LockHookFiles hooked(files);
    bool purged = false;
    hooked.beforeLock([&](uint64_t offset, uint64_t length) {
        // A one-byte lock at or behind the first record is taken as the sign that a record is
        // about to be read. The flag is set before the purge so that it happens once, and the
        // repeated read then meets a store at rest.
        if (!purged && length == 1 && offset >= kFirstRecordByte) {
            purged = true;
            ASSERT_TRUE(other.purgeDeleted()) << int(tables::lastFailure().code);
        }
    });
    tables::TableRegistry reg(hooked, clock);
    ASSERT_EQ(openHistory(hooked, reg, "/run").outcome, HistoryOpen::Opened);
    std::optional<std::vector<NoteVersion>> kept = versionsOf(reg, "wxid_a");
    EXPECT_TRUE(purged);
    ASSERT_TRUE(kept);
    std::vector<std::string> got;
    for (const NoteVersion& v : *kept) got.push_back(v.text);
    // Reading on by the old indices would give wxid_a2 at 1 and wxid_b3 at 2, another contact's
    // note. Only a fresh walk finds wxid_a's two texts at 0 and 1.
    EXPECT_EQ(got, before);
    EXPECT_EQ(reg.recordCount(), 4);
}

TEST_F(History, KeepEarlier_AppendsTheStoredNote_OnlyWhenItIsNotTheNewestVersion) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> before;  // contact, text
        std::string stored;
        bool appends;
    };
    // Only the contact's newest version counts for the comparison. The same text further back, or
    // as another contact's newest, doesn't stop the append, and an empty stored note is not
    // appended at all.
    const Case cases[] = {
        {"no note, no versions", {}, "", false},
        {"a note without versions", {}, "note", true},
        {"the newest version is the note", {{"wxid_a", "old"}, {"wxid_a", "note"}}, "note", false},
        {"an older version is the note", {{"wxid_a", "note"}, {"wxid_a", "newer"}}, "note", true},
        {"another contact's newest is the note",
         {{"wxid_a", "old"}, {"wxid_b", "note"}},
         "note",
         true},
        {"no note, with versions", {{"wxid_a", "old"}}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimDisk d;
        platform::SimFileSystem fs(d);
        tables::TableRegistry reg(fs, clock);
        ASSERT_EQ(openHistory(fs, reg, "/run").outcome, HistoryOpen::Created);
        for (const auto& [contact, text] : c.before) record(reg, contact, text);
        // Read before the call and then turned into the expected result, so the versions already
        // there are compared whole, with their times and authors.
        std::optional<std::vector<NoteVersion>> earlier = versionsOf(reg, "wxid_a");
        ASSERT_TRUE(earlier);
        // True is expected in the cases that append nothing as well: it says that the history
        // needs nothing more, not that a record was written.
        EXPECT_TRUE(keepEarlier(reg, "wxid_a", c.stored));
        std::optional<std::vector<NoteVersion>> kept = versionsOf(reg, "wxid_a");
        ASSERT_TRUE(kept);
        // Appended without author or time, in front of the versions as they were.
        if (c.appends) earlier->insert(earlier->begin(), version(c.stored));
        EXPECT_EQ(*kept, *earlier);
    }
}

TEST_F(History, RecordVersion_KeepsTheNewestFifty_AndLeavesOtherContactsAlone) {
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    record("wxid_b", "b0");
    for (int i = 0; i < kVersionsKept + 10; ++i) {
        record("wxid_a", "v" + std::to_string(i));
        // Puts another contact's record between those of wxid_a, so dropping the oldest must
        // choose by contact and not by position in the file.
        if (i == 20) record("wxid_b", "b1");
    }
    std::vector<std::string> newest;
    // With fifty kept, v0 to v59 are saved and the list runs from v59 down to v10; the ten oldest
    // are gone.
    for (int i = kVersionsKept + 9; i >= 10; --i) newest.push_back("v" + std::to_string(i));
    EXPECT_EQ(texts("wxid_a"), newest);
    EXPECT_EQ(texts("wxid_b"), (std::vector<std::string>{"b1", "b0"}));
    EXPECT_EQ(storedRecords(), kVersionsKept + 10 + 2);  // the dropped ones only marked
}

TEST_F(History, RecordVersion_DropsEveryVersionBeyondFifty_WhenAKillLeftMore) {
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    // Versions appended by saves killed before they dropped the oldest.
    for (int i = 0; i < kVersionsKept + 2; ++i) {
        // Goes to the table directly and so bypasses the dropping done by recordVersion. Only the
        // first two fields, contact and text, are given.
        ASSERT_TRUE(registry.addRecord(
            {FieldValue::text("wxid_a"), FieldValue::text("v" + std::to_string(i))}));
    }
    // One save must clear the whole surplus: v0 to v51 and "last" make 53, so three are dropped,
    // and "last" with v51 to v3 are the fifty left.
    record("wxid_a", "last");
    const std::vector<std::string> kept = texts("wxid_a");
    ASSERT_EQ(kept.size(), size_t(kVersionsKept));
    EXPECT_EQ(kept.front(), "last");
    EXPECT_EQ(kept.back(), "v3");
}

TEST_F(History, RecordVersion_IsStored_WhenDroppingTheOldestFails) {
    auto fill = [](tables::TableRegistry& reg) {
        for (int i = 0; i < kVersionsKept; ++i) record(reg, "wxid_a", "v" + std::to_string(i));
    };
    // A store alike tells how many writes the save makes: its last marks the oldest
    // version deleted.
    SimDisk probeDisk;
    platform::SimFileSystem probeFiles(probeDisk);
    tables::TableRegistry probe(probeFiles, clock);
    ASSERT_EQ(openHistory(probeFiles, probe, "/run").outcome, HistoryOpen::Created);
    fill(probe);
    // Sets the counter to zero after the filling, so that it counts the writes of the one save
    // that follows.
    probeDisk.resetCalls();
    record(probe, "wxid_a", "new");
    const uint64_t writes = probeDisk.calls(SimCall::Write);

    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    fill(registry);
    // Counted from here, the write with this number is the save's last. The number carries over
    // from the probe only because both stores were filled alike and both saves append and then
    // drop one version.
    disk.fail(SimCall::Write, uint32_t(writes), platform::FileError::HardwareFault);
    // The new version is already stored when the marking fails, so the save still counts as done.
    // Reporting failure would make the caller save the same note again.
    EXPECT_TRUE(recordVersion(registry, "wxid_a", "new", "", {}));
    std::vector<std::string> kept = texts("wxid_a");
    // Fifty-one for now: "new" and v49 down to v0.
    ASSERT_EQ(kept.size(), size_t(kVersionsKept) + 1);
    EXPECT_EQ(kept.front(), "new");
    // The next save drops what this one left.
    record("wxid_a", "newer");
    // The save of "newer" had 52 versions before it and dropped two, v0 and v1, so v2 is the
    // oldest left.
    kept = texts("wxid_a");
    ASSERT_EQ(kept.size(), size_t(kVersionsKept));
    EXPECT_EQ(kept.front(), "newer");
    EXPECT_EQ(kept.back(), "v2");
}

TEST_F(History, RecordVersion_AppendsNothing_WhenTheNewestVersionHoldsTheText) {
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    record("wxid_a", "same", "2027-01-04 14:55", {"first", "pc"});
    record("wxid_b", "other");
    // wxid_b's record lies in between, so the comparison must find the contact's own newest
    // version and not the last record of the file.
    record("wxid_a", "same", "2027-01-04 16:00", {"second", "pc"});
    // The version stays exactly as first saved: the second save's time and author don't replace
    // the first ones.
    EXPECT_EQ(versions("wxid_a"),
              std::vector<NoteVersion>{version("same", "2027-01-04 14:55", {"first", "pc"})});
    // Once another text is the newest, the old one counts as a change again and is appended,
    // though it is in the history already.
    record("wxid_a", "changed");
    record("wxid_a", "same");
    EXPECT_EQ(texts("wxid_a"), (std::vector<std::string>{"same", "changed", "same"}));
}

TEST_F(History, RecordVersion_CutsTextsLongerThanTheirFieldsAtAWholeCharacter) {
    std::string chinese16;  // 32 bytes
    // Each of these characters takes two bytes in CP936, so sixteen fill the 32-byte author fields
    // exactly and a seventeenth must be dropped whole.
    for (int i = 0; i < 16; ++i) chinese16 += cp936("客");
    const std::string chinese17 = chinese16 + cp936("客");
    const std::string ascii32(32, 'x');
    struct Case {
        std::string given;
        std::string stored;
    };
    const Case cases[] = {
        {chinese16, chinese16},
        {chinese17, chinese16},
        {"a" + chinese16, "a" + chinese16.substr(0, 30)},  // 33 bytes: the last one cut whole
        {ascii32 + "y", ascii32},
        {"", ""},
    };
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    // A contact of its own for each case keeps each list at one version; otherwise the unchanged
    // text "note" would be taken as already stored and not appended.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        const std::string contact = "wxid_" + std::to_string(n++);
        record(contact, "note", "2027-01-04 14:55:59.123456", {c.given, c.given});
        // The time is cut to its 20-byte field as well: "2027-01-04 14:55:59." is exactly 20
        // characters, so the point stays and the digits behind it go.
        EXPECT_EQ(versions(contact), std::vector<NoteVersion>{version(
                                         "note", "2027-01-04 14:55:59.", {c.stored, c.stored})});
    }
    // An id longer than the field is stored cut, and still finds its versions.
    const std::string longId = "wxid_" + std::string(40, 'z');
    // The id has 45 bytes and its field holds 40. Searching must cut the id just as saving does,
    // or the stored id would never equal the one asked for.
    record(longId, "long id");
    EXPECT_EQ(texts(longId), std::vector<std::string>{"long id"});
}

// Every read of a call in turn fails (or comes back short) once: the call then fails and
// appends nothing, or gives what it gives without the fault. Never fewer versions.
TEST_F(History, AReadThatFails_IsNeverTakenForNoVersion) {
    // One way a read can go wrong. The number nth counts from 1, starting at the moment of arming.
    struct Fault {
        const char* name;
        std::function<void(SimDisk&, uint32_t nth)> arm;
    };
    const Fault faults[] = {
        {"failed",
         [](SimDisk& d, uint32_t nth) {
             d.fail(SimCall::Read, nth, platform::FileError::HardwareFault);
         }},
        {"short", [](SimDisk& d, uint32_t nth) { d.shortenRead(nth, 3); }},
    };
    using Call = std::function<bool(tables::TableRegistry&)>;
    struct Case {
        const char* name;
        Call call;
        bool appends;  // what it does without a fault
    };
    // The newest version of wxid_b, long enough for several memo blocks, so that reads of the text
    // itself are among those made to fail.
    const std::string note = longText("b2");
    const Case cases[] = {
        {"versionsOf",
         [](tables::TableRegistry& reg) { return versionsOf(reg, "wxid_b").has_value(); }, false},
        {"keepEarlier of the newest",
         [&](tables::TableRegistry& reg) { return keepEarlier(reg, "wxid_b", note); }, false},
        {"keepEarlier of another",
         [](tables::TableRegistry& reg) { return keepEarlier(reg, "wxid_b", "other"); }, true},
        {"recordVersion of the newest",
         [&](tables::TableRegistry& reg) { return recordVersion(reg, "wxid_b", note, "", {}); },
         false},
    };
    // Other contacts' records lie between and before those of wxid_b, so the faults also hit reads
    // of records that don't belong to the contact.
    makeStore([&](tables::TableRegistry& reg) {
        record(reg, "wxid_a", longText("a1"));
        record(reg, "wxid_b", longText("b1", 900));
        record(reg, "wxid_c", longText("c1"));
        record(reg, "wxid_b", note);
    });
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Opened);
    const std::vector<NoteVersion> whole = versions("wxid_b");
    ASSERT_EQ(whole.size(), 2u);
    // The call, whether it appended, and the reads it made. An append is marked deleted
    // again, so that every run of a case starts from the same versions.
    struct Run {
        bool done = false;
        bool appended = false;
        uint64_t reads = 0;
    };
    // Counts the records first, then resets the call counter and arms the fault, so that read 1 is
    // the first read of the call under test and not one made by the counting.
    auto run = [&](const Case& c, const std::function<void()>& arm) {
        const int32_t records = storedRecords();
        disk.resetCalls();
        arm();
        Run r;
        r.done = c.call(registry);
        r.reads = disk.calls(SimCall::Read);
        // Saved before the clean-up, whose own registry calls may replace the last failure. It is
        // put back at the end, because the checks after run look at it.
        const tables::FailureReason reason = tables::lastFailure();
        // A fault the call never reached would otherwise hit the counting and marking below.
        disk.clearFaults();
        const int32_t now = storedRecords();
        r.appended = now > records;
        EXPECT_LE(now - records, 1);
        // The appended record is the last one, at index now - 1. Marking leaves it in the file, so
        // the store grows over the runs; that is why each run takes its own starting count.
        if (r.appended) markDeleted(now - 1);
        tables::setFailure(reason.code);
        return r;
    };
    for (const Case& c : cases) {
        // A run without a fault gives the number of reads to go through and confirms what the case
        // does when nothing fails.
        const Run clean = run(c, [] {});
        ASSERT_TRUE(clean.done) << c.name;
        ASSERT_EQ(clean.appended, c.appends) << c.name;
        // With no reads the loop below would run no turn and the case would pass untested.
        ASSERT_GT(clean.reads, 0u);
        for (const Fault& fault : faults) {
            for (uint32_t nth = 1; nth <= clean.reads; ++nth) {
                SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(nth) + " " +
                             fault.name);
                const Run r = run(c, [&] { fault.arm(disk, nth); });
                // Success in spite of the fault is allowed, for instance when the call reads
                // again, but then it must have appended just as the clean run did.
                if (r.done) {
                    EXPECT_EQ(r.appended, c.appends);
                } else {
                    EXPECT_FALSE(r.appended);
                    // A call that fails must also leave a reason, so that its caller can tell what
                    // went wrong.
                    EXPECT_NE(tables::lastFailure().code, tables::Failure::None);
                }
                // Read without a fault. Since an append was marked deleted again, the full list
                // must come back, which also shows that the failed call harmed no stored version.
                EXPECT_EQ(versions("wxid_b"), whole);
            }
        }
    }
}

// A lock another process holds refuses a write at once: no wait, nothing appended, and
// the reason a lock refusal, so the caller's retry tries the save again.
TEST_F(History, AWriteThatALockRefuses_FailsAtOnceWithTheLocksReason) {
    ASSERT_EQ(open(registry).outcome, HistoryOpen::Created);
    record("wxid_a", "old");
    ASSERT_TRUE(registry.select(kHistoryAlias));
    std::optional<tables::TableInfo> info = registry.describe();
    ASSERT_TRUE(info);
    // The record number is zero-based: "old" is record 0, so 1 is the place where the next append
    // will go.
    const uint64_t secondRecord =
        tables::locking::recordByte(kFirstRecordByte, info->recordSize, 1);
    using Call = std::function<bool()>;
    const std::pair<const char*, Call> calls[] = {
        {"keepEarlier", [&] { return keepEarlier(registry, "wxid_a", "stored"); }},
        {"recordVersion", [&] { return recordVersion(registry, "wxid_a", "new", "", {}); }},
    };
    struct Hold {
        const char* name;
        std::string path;
        uint64_t byte;
    };
    // Besides the two places an append needs, the third entry holds record 0, one record size
    // before the second. It blocks the look at the newest version, which must come out as a
    // refusal and not as a contact without versions.
    const Hold holds[] = {
        {"the place of the next record", kStore, secondRecord},
        {"the memo header", kMemo, tables::locking::kMemoHeaderByte},
        {"the version's own record", kStore, secondRecord - uint64_t(info->recordSize)},
    };
    for (const Hold& hold : holds) {
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(std::string(name) + " while another process holds " + hold.name);
            const int32_t records = storedRecords();
            // The simulated clock's time before the call. An unchanged tick afterwards shows that
            // the call didn't wait for the lock; waiting and trying again are left to the caller.
            const uint32_t tick = clock.tickMs();
            {
                auto held = platform::holdByteAsAnotherProcess(disk, hold.path, hold.byte);
                ASSERT_TRUE(held);
                EXPECT_FALSE(call());
                // Checked right after the call, before the counting and reading below can replace
                // the last failure.
                EXPECT_TRUE(tables::isLockRefusal(tables::lastFailure().code))
                    << int(tables::lastFailure().code);
            }
            disk.setMandatoryLocks(false);
            EXPECT_EQ(clock.tickMs(), tick);
            // Counts marked records too, so a record appended and then withdrawn would also be
            // noticed.
            EXPECT_EQ(storedRecords(), records);
            EXPECT_EQ(texts("wxid_a"), std::vector<std::string>{"old"});
        }
    }
}

}  // namespace
}  // namespace veskaro::notes
