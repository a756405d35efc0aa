// The settings file on the simulated disk: read whole or not at all, and written so that
// a process killed at any point leaves the old file or the new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "settings/SettingsFile.h"

namespace veskaro::settings {
namespace {

using namespace platform;

using State = SettingsFileBytes::State;

constexpr const char* kDir = "/sim/appdata";
// As the simulated file system joins them, in every build: it takes '/' alone.
const std::string kFile = std::string(kDir) + "/Veskaro.ini";
const std::string kFresh = kFile + ".new";

SimDisk::Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }
std::string textOf(const SimDisk::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Text of a length, different at every byte so that a mix of two is seen.
std::string filler(size_t length, char seed) {
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(seed + i % 23);
    return text;
}

TEST(SettingsFile, AMissingFileIsMissingAndTheFirstWriteMakesIt) {
    SimDisk disk;
    SimFileSystem files(disk);
    EXPECT_EQ(readSettingsFile(files, kDir).state, State::Missing);

    ASSERT_TRUE(writeSettingsFile(files, kDir, "a=1\r\n"));
    const SettingsFileBytes read = readSettingsFile(files, kDir);
    EXPECT_EQ(read.state, State::Read);
    EXPECT_EQ(read.bytes, "a=1\r\n");
    EXPECT_FALSE(disk.exists(kFresh));
}

TEST(SettingsFile, ReadWholeUpToTheLongestAndNotBeyond) {
    const struct {
        const char* what;
        std::string bytes;
        State state;
    } cases[] = {
        {"empty", "", State::Read},
        {"NUL and odd bytes", std::string("\0\xff\xfe\x81{\r", 6), State::Read},
        {"the longest", filler(kLongestSettingsFile, 'a'), State::Read},
        {"one byte longer", filler(kLongestSettingsFile + 1, 'a'), State::Unreadable},
        {"huge", std::string(4 << 20, 'x'), State::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimDisk disk;
        SimFileSystem files(disk);
        ASSERT_TRUE(disk.write(kFile, bytesOf(c.bytes)));
        const SettingsFileBytes read = readSettingsFile(files, kDir);
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.bytes, c.state == State::Read ? c.bytes : "");
    }
}

TEST(SettingsFile, AFileThatCannotBeReadIsUnreadable) {
    const struct {
        SimCall call;
        FileError error;
    } cases[] = {
        {SimCall::Open, FileError::AccessDenied},
        {SimCall::Open, FileError::SharingViolation},
        {SimCall::Length, FileError::HardwareFault},
        {SimCall::Read, FileError::HardwareFault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        SimDisk disk;
        SimFileSystem files(disk);
        ASSERT_TRUE(disk.write(kFile, bytesOf("a=1")));
        disk.fail(c.call, 1, c.error);
        EXPECT_EQ(readSettingsFile(files, kDir).state, State::Unreadable);
    }
    SimDisk disk;
    SimFileSystem files(disk);
    ASSERT_TRUE(disk.write(kFile, bytesOf("a=1")));
    disk.shortenRead(1, 1);
    EXPECT_EQ(readSettingsFile(files, kDir).state, State::Unreadable);
}

// A longer file left by a killed write is cut to the new bytes.
TEST(SettingsFile, WritesOverWhatAKilledWriteLeft) {
    SimDisk disk;
    SimFileSystem files(disk);
    ASSERT_TRUE(disk.write(kFresh, bytesOf(filler(9000, 'a'))));
    ASSERT_TRUE(writeSettingsFile(files, kDir, "b=2\r\n"));
    EXPECT_EQ(textOf(*disk.read(kFile)), "b=2\r\n");
}

// The new file's bytes reach the disk before the rename does: a power cut right after
// the rename finds them there, not an empty Veskaro.ini.
TEST(SettingsFile, TheNewFileIsWrittenAndFlushedBeforeItIsPutInPlace) {
    SimDisk disk;
    SimFileSystem files(disk);
    ASSERT_TRUE(disk.write(kFile, bytesOf("old")));
    disk.keepChanges();
    ASSERT_TRUE(writeSettingsFile(files, kDir, "new"));
    const std::string fresh = files.fullPath(kFresh), file = files.fullPath(kFile);
    const std::vector<SimDisk::Change> expected = {
        {SimCall::Truncate, fresh},
        {SimCall::Write, fresh},
        {SimCall::Flush, fresh},
        {SimCall::Replace, file},
    };
    EXPECT_EQ(disk.keptChanges(), expected);
}

TEST(SettingsFile, AFailedWriteOrReplaceLeavesTheOldFile) {
    for (SimCall call :
         {SimCall::Open, SimCall::Truncate, SimCall::Write, SimCall::Flush, SimCall::Replace}) {
        SCOPED_TRACE(static_cast<int>(call));
        SimDisk disk;
        SimFileSystem files(disk);
        ASSERT_TRUE(disk.write(kFile, bytesOf("old")));
        disk.fail(call, 1, FileError::DiskFull);
        EXPECT_FALSE(writeSettingsFile(files, kDir, "new"));
        EXPECT_EQ(textOf(*disk.read(kFile)), "old");
        EXPECT_TRUE(writeSettingsFile(files, kDir, "new"));
        EXPECT_EQ(textOf(*disk.read(kFile)), "new");
    }
}

// Killed at each of its writes, truncates and replaces in turn, and with that write torn
// at a page boundary: the next process reads the old file or the new one, whole, and
// its own write goes through.
TEST(SettingsFile, AKillAtAnyWriteLeavesTheOldFileOrTheNew) {
    const std::string oldBytes = filler(5000, 'a');
    const std::string newBytes = filler(9000, 'A');
    uint64_t changes = 0;
    {
        SimDisk whole;
        SimFileSystem files(whole);
        ASSERT_TRUE(whole.write(kFile, bytesOf(oldBytes)));
        ASSERT_TRUE(writeSettingsFile(files, kDir, newBytes));
        changes = whole.changes();
    }
    ASSERT_GE(changes, 3u);  // truncate, write, replace

    for (const bool leftover : {false, true}) {
        for (uint64_t stop = 0; stop <= changes; ++stop) {
            for (const bool torn : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "stop " << stop << (torn ? " torn" : "")
                                                  << (leftover ? " over a leftover" : ""));
                SimDisk disk;
                ASSERT_TRUE(disk.write(kFile, bytesOf(oldBytes)));
                if (leftover) {
                    ASSERT_TRUE(disk.write(kFresh, bytesOf(filler(12000, '0'))));
                }
                bool written = false;
                {
                    SimFileSystem killed(disk);
                    disk.haltAfter(stop, torn);
                    written = writeSettingsFile(killed, kDir, newBytes);
                }
                disk.clearFaults();

                SimFileSystem next(disk);
                const SettingsFileBytes read = readSettingsFile(next, kDir);
                ASSERT_EQ(read.state, State::Read);
                if (written) {
                    EXPECT_EQ(read.bytes, newBytes);
                } else {
                    EXPECT_TRUE(read.bytes == oldBytes || read.bytes == newBytes)
                        << read.bytes.size() << " bytes";
                }
                ASSERT_TRUE(writeSettingsFile(next, kDir, "after"));
                EXPECT_EQ(readSettingsFile(next, kDir).bytes, "after");
            }
        }
    }
}

}  // namespace
}  // namespace veskaro::settings
