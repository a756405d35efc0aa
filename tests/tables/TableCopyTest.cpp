// A table's files copied for a backup: byte for byte under both whole-file locks, read
// through the table's own handles (the disk's locks are mandatory here, as on Windows, so
// a read through any other handle would be refused), refused by another process's lock,
// and nothing left behind by a copy that failed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/n.edb";
constexpr const char* kMemo = "/sim/n.EDT";
constexpr const char* kOtherTable = "/sim/o.edb";
constexpr const char* kOtherMemo = "/sim/o.EDT";
constexpr const char* kFolder = "/sim/backup";

// A note table with two notes, one longer than a memo block, open here as "mark" and in
// another process; a second table current here.
struct CopyWorld {
    CopyWorld() {
        world.disk.write(kTable, noteTable().bytes());
        world.disk.write(kMemo, MemoImage().bytes());
        world.disk.write(kOtherTable, noteTable().bytes());
        world.disk.write(kOtherMemo, MemoImage().bytes());
        EXPECT_EQ(world.other.open(kTable, "mark"), 1);
        EXPECT_TRUE(world.other.addRecord({FieldValue::text("a"), FieldValue::text("note a")}));
        EXPECT_TRUE(world.other.addRecord(
            {FieldValue::text("b"), FieldValue::text(std::string(700, 'b'))}));
        EXPECT_EQ(world.registry.open(kTable, "mark"), 1);
        world.registry.goToFirst();
        EXPECT_TRUE(world.registry.skip(1));
        EXPECT_EQ(world.registry.open(kOtherTable, "other"), 1);
    }
    bool inFolder(const char* name) const {
        return world.disk.exists(std::string(kFolder) + "/" + name);
    }
    SimWorld world;
};

TEST(TableCopy, CopiesTheTableAndMemoFiles_ByteForByte_LeavingTheCurrentTableAndCursors) {
    CopyWorld w;
    std::optional<std::vector<TableRegistry::CopiedFile>> copies =
        w.world.registry.copyFilesTo("MARK", kFolder);

    ASSERT_TRUE(copies) << static_cast<int>(lastFailure().code);
    EXPECT_EQ(lastFailure().code, Failure::None);
    ASSERT_EQ(copies->size(), 2u);
    const std::pair<const char*, const char*> expected[] = {{kTable, "/sim/backup/n.edb"},
                                                            {kMemo, "/sim/backup/n.EDT"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].second);
        std::optional<Bytes> original = w.world.disk.read(expected[i].first);
        std::optional<Bytes> copy = w.world.disk.read(expected[i].second);
        ASSERT_TRUE(original && copy);
        EXPECT_EQ(*copy, *original);
        EXPECT_EQ((*copies)[i].path, expected[i].second);
        EXPECT_EQ((*copies)[i].bytes, original->size());
    }
    // No lock of either file is left, and the registry is as it was.
    EXPECT_FALSE(w.world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
    EXPECT_FALSE(w.world.disk.isLocked(kMemo, 0, 0x7FFFFFFF));
    EXPECT_EQ(w.world.registry.cursor(), 0);  // "other", current still
    ASSERT_TRUE(w.world.registry.select("mark"));
    EXPECT_EQ(w.world.registry.cursor(), 1);
    // The copy is a table that opens and holds the same notes.
    TableRegistry reader(w.world.otherFiles, w.world.otherClock);
    ASSERT_EQ(reader.open("/sim/backup/n.edb", ""), 1);
    ASSERT_TRUE(reader.skip(1));
    EXPECT_EQ(reader.readFieldAt(1).asBytes(), std::string(700, 'b'));
}

// Any lock another process holds on either file, however short its use, refuses the copy
// at once: then nothing is copied, and the caller may try again.
TEST(TableCopy, AnotherProcesssLockOnEitherFile_RefusesIt_CopyingNothing) {
    struct Case {
        const char* what;
        const char* file;
        uint64_t offset;
    };
    const Case cases[] = {
        {"the table header", kTable, 16},
        {"a record", kTable, noteTable().dataStart() + uint64_t(noteTable().recordSize)},
        {"the memo header", kMemo, 0},
        {"a memo block", kMemo, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyWorld w;
        std::unique_ptr<platform::File> held =
            platform::holdByteAsAnotherProcess(w.world.disk, c.file, c.offset);
        ASSERT_TRUE(held);

        EXPECT_FALSE(w.world.registry.copyFilesTo("mark", kFolder));

        EXPECT_EQ(lastFailure().code, Failure::LockConflict);
        EXPECT_FALSE(w.inFolder("n.edb"));
        EXPECT_FALSE(w.inFolder("n.EDT"));
        held.reset();
        EXPECT_FALSE(w.world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
        EXPECT_FALSE(w.world.disk.isLocked(kMemo, 0, 0x7FFFFFFF));
        EXPECT_TRUE(w.world.registry.copyFilesTo("mark", kFolder));
    }
}

// A copy that fails removes every copy it made; a file that was in the folder before is
// not its own and stays.
TEST(TableCopy, AFailedCopy_LeavesNoCopy_AndAFileThatWasThereAlone) {
    struct Case {
        const char* what;
        int failAtWrite;        // the nth write into a copy fails with DiskFull; 0: none
        const char* takenName;  // a file in the folder already, or nullptr
        const char* table;      // the name given
        Failure failure;
    };
    const Case cases[] = {
        {"the table file's write", 1, nullptr, "mark", Failure::DiskFull},
        {"the memo file's write", 2, nullptr, "mark", Failure::DiskFull},
        {"the memo file's name taken", 0, "n.EDT", "mark", Failure::AccessDenied},
        {"the table file's name taken", 0, "n.edb", "mark", Failure::AccessDenied},
        {"no table of that name", 0, nullptr, "notes", Failure::TableNotOpen},
        {"an empty name", 0, nullptr, "", Failure::TableNotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyWorld w;
        const Bytes before{'k', 'e', 'p', 't'};
        if (c.takenName) {
            ASSERT_TRUE(w.world.disk.write(std::string(kFolder) + "/" + c.takenName, before));
        }
        if (c.failAtWrite) {
            w.world.disk.fail(platform::SimCall::Write, c.failAtWrite,
                              platform::FileError::DiskFull);
        }

        EXPECT_FALSE(w.world.registry.copyFilesTo(c.table, kFolder));

        EXPECT_EQ(lastFailure().code, c.failure);
        for (const char* name : {"n.edb", "n.EDT"}) {
            const bool taken = c.takenName && std::string(name) == c.takenName;
            EXPECT_EQ(w.inFolder(name), taken) << name;
            if (taken) {
                EXPECT_EQ(*w.world.disk.read(std::string(kFolder) + "/" + name), before);
            }
        }
        EXPECT_FALSE(w.world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
        EXPECT_FALSE(w.world.disk.isLocked(kMemo, 0, 0x7FFFFFFF));
    }
}

}  // namespace
}  // namespace veskaro::tables
