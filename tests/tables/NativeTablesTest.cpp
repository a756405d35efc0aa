// The layer on the platform's own file system (POSIX locks natively, LockFile under
// Wine): a table made by the layer's create path, opened twice, each open its own
// handle, so covering locks meet the real lock rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TableTestSupport.h"
#include "platform/Clock.h"
#include "platform/PathJoin.h"
#include "tables/ByteLocks.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"
#include "tests/support/TempDir.h"

namespace veskaro::tables {
namespace {

using namespace testing;
using platform::LockOutcome;

// The first byte of record index in the note table: header, two descriptors, 48 bytes a
// record.
constexpr uint64_t kDataStart = 116 + 2 * 72;
constexpr uint64_t recordByte(int32_t index) { return kDataStart + uint64_t(index) * 48; }

class NativeTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Real files follow their platform's rules only; once is enough.
        if (lockRulesUnderTest() != platform::SimLockRules::Posix) {
            GTEST_SKIP() << "runs with --lock-rules=posix only";
        }
        ASSERT_FALSE(dir.path().empty());
        path = platform::pathInDirectory(files, dir.path(), cp936("用户备注.edb"));
        ASSERT_TRUE(createTable(
            files, path,
            {{cp936("用户WXID"), FieldKind::Text, 40}, {cp936("便签"), FieldKind::Memo, 0}}));
        ASSERT_EQ(mine.open(path, "mark"), 1);
        ASSERT_EQ(theirs.open(path, "mark"), 1);
        for (const char* wxid : {"wxid_a", "wxid_b", "wxid_c", "wxid_d"}) {
            ASSERT_TRUE(
                mine.addRecord({FieldValue::text(wxid), FieldValue::text(std::string(600, 'n'))}));
        }
    }
    std::function<bool()> wxidIs(TableRegistry& reg, std::string wxid) {
        return [&reg, wxid] { return reg.readField(cp936("用户WXID")).asBytes() == wxid; };
    }
    std::unique_ptr<platform::File> rawOpen() {
        platform::FileError error = platform::FileError::Unknown;
        auto file = files.openExisting(path, error);
        EXPECT_NE(file, nullptr);
        return file;
    }

    test_support::TempDir dir;
    platform::FileSystem& files = platform::nativeFileSystem();
    TableRegistry mine{files, platform::systemClock()};
    TableRegistry theirs{files, platform::systemClock()};
    std::string path;
};

TEST_F(NativeTables, SecondOpen_SeesTheRecordsAndMemosOfTheFirst) {
    theirs.goToFirst();
    ASSERT_TRUE(theirs.find(wxidIs(theirs, "wxid_c")));
    EXPECT_EQ(theirs.cursor(), 2);
    EXPECT_EQ(theirs.readField(cp936("便签")).asBytes(), std::string(600, 'n'));
    EXPECT_EQ(theirs.recordCount(), 4);
}

TEST_F(NativeTables, FindCover_StopsTheOtherOpenAtTheRun_AndIsGoneAfterwards) {
    theirs.goToFirst();
    bool refused = false;
    mine.goToFirst();
    ASSERT_TRUE(mine.find([&] {
        // While this find covers the run, the other open cannot take a record's lock.
        if (mine.cursor() == 1) {
            refused = theirs.readField(cp936("用户WXID")).asBytes().empty() &&
                      lastFailure().code == Failure::LockConflict;
        }
        return mine.cursor() == 2;
    }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(theirs.readField(cp936("用户WXID")).asBytes(), "wxid_a");
    EXPECT_TRUE(theirs.modifyRecord({std::nullopt, FieldValue::text("after")}));
}

TEST_F(NativeTables, FindWhileTheOtherHoldsARecordByte_GoesRecordByRecordAndStopsThere) {
    auto other = rawOpen();
    ASSERT_EQ(other->lock(recordByte(2), 1), LockOutcome::Granted);

    mine.goToFirst();
    EXPECT_TRUE(mine.find(wxidIs(mine, "wxid_b")));  // before the held record
    EXPECT_EQ(mine.cursor(), 1);
    mine.goToFirst();
    EXPECT_FALSE(mine.find(wxidIs(mine, "wxid_d")));  // behind it
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    EXPECT_EQ(mine.cursor(), 0);

    // Nothing of either scan stays locked: every other byte of the file can be taken.
    ASSERT_TRUE(other->unlock(recordByte(2), 1));
    EXPECT_EQ(other->lock(0, recordByte(4)), LockOutcome::Granted);
    ASSERT_TRUE(other->unlock(0, recordByte(4)));
    mine.goToFirst();
    EXPECT_TRUE(mine.find(wxidIs(mine, "wxid_d")));
}

TEST_F(NativeTables, PurgeUnderWholeFileLock_SeenByTheOtherOpen) {
    mine.goToFirst();
    ASSERT_TRUE(mine.skip(1));
    ASSERT_TRUE(mine.deleteRecord());
    ASSERT_TRUE(mine.purgeDeleted());

    EXPECT_EQ(theirs.recordCount(), 3);
    theirs.goToFirst();
    EXPECT_FALSE(theirs.find(wxidIs(theirs, "wxid_b")));
    EXPECT_EQ(lastFailure().code, Failure::None);
}

// Covers around a held byte and nested covers, on the platform's own locks: the other
// handle sees each byte locked exactly while it is held.
TEST_F(NativeTables, ByteLocks_CoversAroundHeldBytes_OnTheRealFile) {
    auto file = rawOpen();
    auto other = rawOpen();
    ByteLocks locks(*file, platform::systemClock());
    auto otherCanLock = [&](uint64_t offset) {
        if (other->lock(offset, 1) != LockOutcome::Granted) return false;
        EXPECT_TRUE(other->unlock(offset, 1));
        return true;
    };
    ASSERT_EQ(locks.acquire(16), Failure::None);
    ASSERT_EQ(locks.acquireCover(10, 40), Failure::None);
    ASSERT_EQ(locks.acquireWholeFile(), Failure::None);
    ASSERT_EQ(locks.acquire(60), Failure::None);
    EXPECT_FALSE(otherCanLock(100000));

    ASSERT_EQ(locks.releaseWholeFile(), Failure::None);
    EXPECT_TRUE(otherCanLock(100000));
    EXPECT_FALSE(otherCanLock(60));
    EXPECT_FALSE(otherCanLock(30));
    ASSERT_EQ(locks.releaseCover(), Failure::None);
    EXPECT_TRUE(otherCanLock(30));
    EXPECT_FALSE(otherCanLock(16));
    EXPECT_EQ(locks.release(16), Failure::None);
    EXPECT_EQ(locks.release(60), Failure::None);
    EXPECT_EQ(other->lock(0, 1000), LockOutcome::Granted);
}

}  // namespace
}  // namespace veskaro::tables
