// Injected faults and call counts of the simulated disk.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/sim/SimFileSystem.h"

namespace veskaro::platform {
namespace {

// Holds one file of 16 bytes, open through files, while the tests set faults on the disk beneath
// it. The disk is declared before the file system and the handle so that it outlives both.
class SimFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        disk.write("t.edb", SimDisk::Bytes(16, 'x'));
        FileError error = FileError::Unknown;
        file = files.openExisting("t.edb", error);
        ASSERT_NE(file, nullptr);
    }

    // One call of each kind; true when it succeeded, with the error it gave.
    struct Kind {
        SimCall call;
        const char* name;
        std::function<bool(SimFaultTest&, FileError&)> run;
    };
    // Each entry can be run again and again, because none changes the file's length: the write
    // stays inside the 16 bytes and the truncate asks for 16, which the length entry relies on.
    // Lock stands before Unlock, so that in a pass over the table the unlocks follow as many
    // granted locks.
    static std::vector<Kind> kinds() {
        return {
            {SimCall::Open, "open",
             [](SimFaultTest& t, FileError& e) {
                 return t.files.openExisting("t.edb", e) != nullptr;
             }},
            {SimCall::Read, "read",
             [](SimFaultTest& t, FileError& e) {
                 char b[4];
                 bool ok = t.file->readAt(0, b, 4) == 4;
                 // A File keeps its error to itself, while FileSystem calls fill in a parameter;
                 // copying it here lets runCalls treat both alike.
                 e = ok ? FileError::None : t.file->error();
                 return ok;
             }},
            {SimCall::Write, "write",
             [](SimFaultTest& t, FileError& e) { return t.check(t.file->writeAt(0, "ab", 2), e); }},
            {SimCall::Length, "length",
             [](SimFaultTest& t, FileError& e) { return t.check(t.file->length() == 16, e); }},
            {SimCall::Truncate, "truncate",
             [](SimFaultTest& t, FileError& e) { return t.check(t.file->truncate(16), e); }},
            {SimCall::Lock, "lock",
             [](SimFaultTest& t, FileError& e) {
                 return t.check(t.file->lock(0, 1) == LockOutcome::Granted, e);
             }},
            {SimCall::Unlock, "unlock",
             [](SimFaultTest& t, FileError& e) { return t.check(t.file->unlock(0, 1), e); }},
            {SimCall::Flush, "flush",
             [](SimFaultTest& t, FileError& e) { return t.check(t.file->flush(), e); }},
        };
    }

    // The caller's expression has already made the file call when this body runs, so file->error()
    // belongs to that call.
    bool check(bool ok, FileError& error) {
        error = ok ? FileError::None : file->error();
        return ok;
    }

    // Whether each of count calls of the kind succeeded, as a string of '+' and '-'.
    std::string runCalls(const Kind& kind, int count, FileError expectedError) {
        std::string outcomes;
        for (int i = 0; i < count; ++i) {
            FileError error = FileError::None;
            bool ok = kind.run(*this, error);
            outcomes += ok ? '+' : '-';
            // The error is compared only for a failed call. Where no failure is expected, the '-'
            // in the returned string also gives it away.
            if (!ok) {
                EXPECT_EQ(error, expectedError);
            }
        }
        return outcomes;
    }

    SimDisk disk;
    SimFileSystem files{disk};
    std::unique_ptr<File> file;
};

TEST_F(SimFaultTest, Fail_HitsOnlyTheNthCall_WhenOnce) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The count starts at this call and not with the disk: SetUp has already opened the file
        // once, yet the third open from here is the one that fails. A fault that strikes once is
        // then spent, so nothing needs clearing before the next kind.
        disk.fail(kind.call, 3, FileError::HardwareFault);
        EXPECT_EQ(runCalls(kind, 5, FileError::HardwareFault), "++-++");
    }
}

TEST_F(SimFaultTest, Fail_HitsEveryCallFromTheNth_WhenForGood) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        disk.fail(kind.call, 2, FileError::SharingViolation, SimRepeat::ForGood);
        EXPECT_EQ(runCalls(kind, 4, FileError::SharingViolation), "+---");
        // A fault for good ends only here; the single '+' that follows proves that it is lifted.
        disk.clearFaults();
        EXPECT_EQ(runCalls(kind, 1, FileError::None), "+");
    }
}

TEST_F(SimFaultTest, Fail_LeavesOtherKindsAlone) {
    // Stays set through the whole loop. Truncate changes the file too, but is a kind of its own
    // and must go on working.
    disk.fail(SimCall::Write, 1, FileError::DiskFull, SimRepeat::ForGood);
    for (const Kind& kind : kinds()) {
        if (kind.call == SimCall::Write) continue;
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(runCalls(kind, 2, FileError::None), "++");
    }
}

TEST_F(SimFaultTest, Fail_CreatesNothing_WhenCreateIsHit) {
    // createNew counts as an Open call, so an Open fault hits it, and does so before the file
    // comes into being.
    disk.fail(SimCall::Open, 1, FileError::TooManyOpenFiles);
    FileError error = FileError::None;
    EXPECT_EQ(files.createNew("new.edb", error), nullptr);
    EXPECT_EQ(error, FileError::TooManyOpenFiles);
    EXPECT_FALSE(disk.exists("new.edb"));
}

TEST_F(SimFaultTest, Calls_CountEveryCallOfEachKind_IncludingFailedOnes) {
    disk.fail(SimCall::Read, 1, FileError::HardwareFault);
    for (const Kind& kind : kinds()) {
        FileError error = FileError::None;
        kind.run(*this, error);
        kind.run(*this, error);
    }
    FileError error = FileError::None;
    files.createNew("other.edb", error);

    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // Open reaches 4 through SetUp, the two runs in the loop and createNew. Read reaches 2
        // although its first call failed.
        EXPECT_EQ(disk.calls(kind.call), kind.call == SimCall::Open ? 4u : 2u);
    }
    disk.resetCalls();
    EXPECT_EQ(disk.calls(SimCall::Read), 0u);
}

TEST_F(SimFaultTest, ShortenRead_ReturnsFewerBytesOnce) {
    // The second read from here gives 3 bytes, though the file holds enough for all 8; the third
    // is whole again.
    disk.shortenRead(2, 3);
    char buffer[8];
    EXPECT_EQ(file->readAt(0, buffer, 8), 8);
    EXPECT_EQ(file->readAt(0, buffer, 8), 3);
    EXPECT_EQ(file->readAt(0, buffer, 8), 8);
}

TEST_F(SimFaultTest, FillAfter_StoresWhatFitsThenFailsEveryWrite) {
    // Empties the file under the open handle, which goes on to write to this same content; a
    // replace would leave the handle with the old file.
    disk.write("t.edb", {});
    disk.fillAfter(5);

    // Takes 3 of the 5 bytes. The next write has room for 2, so it stores "de" and still fails: a
    // failed write may leave part of its data behind.
    EXPECT_TRUE(file->writeAt(0, "abc", 3));
    EXPECT_FALSE(file->writeAt(3, "defg", 4));
    EXPECT_EQ(file->error(), FileError::DiskFull);
    // Fails even though byte 0 exists already and the file would not grow. Only an empty write
    // still passes on a full disk.
    EXPECT_FALSE(file->writeAt(0, "z", 1));
    EXPECT_TRUE(file->writeAt(0, "", 0));
    EXPECT_EQ(disk.read("t.edb"), (SimDisk::Bytes{'a', 'b', 'c', 'd', 'e'}));

    disk.clearFaults();
    EXPECT_TRUE(file->writeAt(5, "f", 1));
}

TEST_F(SimFaultTest, HaltAfter_LetsThatManyChangesThroughThenFailsEveryWriteAndTruncate) {
    // Writes and truncates draw on one allowance: the write of "a" and the truncate to 20 use it
    // up, and the changes after them leave no trace.
    disk.haltAfter(2);
    EXPECT_TRUE(file->writeAt(0, "a", 1));
    EXPECT_TRUE(file->truncate(20));
    EXPECT_FALSE(file->writeAt(1, "b", 1));
    EXPECT_EQ(file->error(), FileError::HardwareFault);
    EXPECT_FALSE(file->truncate(4));
    EXPECT_FALSE(file->writeAt(2, "c", 1));
    char buffer[2];
    EXPECT_EQ(file->readAt(0, buffer, 2), 2);  // reads go on
    SimDisk::Bytes want(20, 'x');
    want[0] = 'a';
    // Truncating beyond the end lengthened the file from 16 to 20, with zeros in the new bytes.
    for (size_t i = 16; i < 20; ++i) want[i] = 0;
    EXPECT_EQ(disk.read("t.edb"), want);
}

TEST_F(SimFaultTest, HaltAfter_TornWriteStoresUpToThePageBoundary) {
    const SimDisk::Bytes bytes(SimDisk::kPageBytes + 100, 'n');
    disk.write("t.edb", SimDisk::Bytes(2 * SimDisk::kPageBytes, 'o'));
    disk.haltAfter(0, true);
    // Starts 10 bytes before the page boundary, so the torn write stores just those 10 and drops
    // the rest, yet reports failure.
    EXPECT_FALSE(file->writeAt(SimDisk::kPageBytes - 10, bytes.data(), bytes.size()));
    const SimDisk::Bytes after = *disk.read("t.edb");
    EXPECT_EQ(after[SimDisk::kPageBytes - 11], 'o');
    EXPECT_EQ(after[SimDisk::kPageBytes - 10], 'n');
    EXPECT_EQ(after[SimDisk::kPageBytes - 1], 'n');
    EXPECT_EQ(after[SimDisk::kPageBytes], 'o');  // the rest never reached the disk
    EXPECT_EQ(disk.changes(), 1u);
}

// A kill between writing a new file and moving it into place leaves both files as they
// were; the replace counts as a change like a write.
TEST_F(SimFaultTest, HaltAfter_FailsAReplaceAndLeavesBothFiles) {
    disk.write("t.new", SimDisk::Bytes(4, 'n'));
    disk.haltAfter(0);
    FileError error = FileError::None;
    EXPECT_FALSE(files.replace("t.new", "t.edb", error));
    EXPECT_EQ(error, FileError::HardwareFault);
    EXPECT_EQ(disk.read("t.edb"), SimDisk::Bytes(16, 'x'));
    EXPECT_EQ(disk.read("t.new"), SimDisk::Bytes(4, 'n'));
    // The refused replace is counted as well, so changes() tells of attempts and not of successes.
    EXPECT_EQ(disk.changes(), 1u);

    // Lifts the halt as well as single faults, so the same replace now goes through.
    disk.clearFaults();
    EXPECT_TRUE(files.replace("t.new", "t.edb", error));
    EXPECT_EQ(disk.read("t.edb"), SimDisk::Bytes(4, 'n'));
    EXPECT_EQ(disk.read("t.new"), std::nullopt);
    EXPECT_EQ(file->length(), 16);  // an open handle keeps the old file, as on POSIX
}

// Once asked for, the writes, truncates, flushes and replaces that succeed are kept in
// order, each with the path of its file; reads and failed calls are not. A flush is no
// change for haltAfter.
TEST_F(SimFaultTest, KeptChanges_TheStepsThatSucceeded_InOrder) {
    // Made before keepChanges, so it must be absent from the list. Creating t.new is absent too,
    // though it comes after.
    ASSERT_TRUE(file->writeAt(0, "before", 6));
    disk.keepChanges();
    FileError error = FileError::None;
    auto fresh = files.createNew("t.new", error);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->writeAt(0, "n", 1));
    disk.fail(SimCall::Flush, 1, FileError::DiskFull);
    EXPECT_FALSE(fresh->flush());
    EXPECT_EQ(fresh->error(), FileError::DiskFull);
    char buffer[1];
    EXPECT_EQ(fresh->readAt(0, buffer, 1), 1);
    // Allows one more change from here. The flush does not use it, the replace does, and the
    // truncate then finds none left.
    disk.haltAfter(1);
    EXPECT_TRUE(fresh->flush());
    fresh.reset();
    EXPECT_TRUE(files.replace("t.new", "t.edb", error));
    EXPECT_FALSE(file->truncate(0));  // halted

    // Changes are kept under full paths, and a replace under the path it moved to, not the one it
    // came from.
    const std::string edb = files.fullPath("t.edb"), made = files.fullPath("t.new");
    const std::vector<SimDisk::Change> expected = {
        {SimCall::Write, made}, {SimCall::Flush, made}, {SimCall::Replace, edb}};
    EXPECT_EQ(disk.keptChanges(), expected);
}

TEST_F(SimFaultTest, SetLocksUnsupported_MakesLockAnswerUnsupported) {
    // Unsupported is an answer apart from Refused, and the byte must stay unlocked after it.
    disk.setLocksUnsupported(true);
    EXPECT_EQ(file->lock(0, 1), LockOutcome::Unsupported);
    EXPECT_FALSE(disk.isLocked("t.edb", 0));
}

}  // namespace
}  // namespace veskaro::platform
