/*
 * Checks that a copy of the replies comes back whole from encoding and storage, or not at all. The
 * tests build their input with copyOf and compare with expectSame; the first two work on the
 * encoded string alone, the last two go through a simulated file system on a simulated disk. The
 * disk outlives the file system object on top of it, so a second object can play the process that
 * starts after a kill.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp936.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/copy/ReplyCopy.h"

namespace veskaro::replies {
namespace {

using platform::SimDisk;
using platform::SimFileSystem;

constexpr const char* kDir = "/user";

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

// rows replies whose texts hold what a line-based reader could trip on: line ends, the
// words of the file's own lines, digits, CP936 and nothing at all.
ReplyCopy copyOf(int32_t rows, const std::string& tag) {
    ReplyCopy copy;
    copy.table = cp936("/run/常用回复.edb");
    copy.wallSeconds = 1797487500 + rows;
    copy.madeAt = {2026, 12, 17, 4, 14, 5};
    const std::string texts[] = {"", "\n", "end 0123456789abcdef\n", "rows 3\n1 2 3 4\n",
                                 cp936("您好，{昵称}\r\n欢迎")};
    for (int32_t i = 0; i < rows; ++i) {
        // With i = 9 the first text is texts[4] plus the tag; the second is the tag, 33 letters j
        // (9 * 37 = 333, less 300) and texts[1]. Only an empty tag leaves a text of row 0 truly
        // empty.
        copy.rows.push_back({i + 1, 100 + i, texts[size_t(i) % 5] + tag,
                             tag + std::string(size_t(i) * 37 % 300, char('a' + i % 26)) +
                                 texts[size_t(i + 2) % 5]});
    }
    return copy;
}

void expectSame(const ReplyCopy& a, const ReplyCopy& b) {
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.wallSeconds, b.wallSeconds);
    EXPECT_EQ(a.madeAt, b.madeAt);
    EXPECT_TRUE(sameRows(a.rows, b.rows));
}

TEST(ReplyCopy, EveryTextComesBackWhole) {
    for (int32_t rows : {0, 1, 7, 60}) {
        SCOPED_TRACE(rows);
        const ReplyCopy copy = copyOf(rows, "x");
        const std::optional<ReplyCopy> back = decodeReplyCopy(encodeReplyCopy(copy));
        ASSERT_TRUE(back);
        expectSame(*back, copy);
    }
    ReplyCopy extremes = copyOf(2, "");
    extremes.rows[0].number = INT32_MIN;
    extremes.rows[1].serial = INT32_MAX;
    const std::optional<ReplyCopy> back = decodeReplyCopy(encodeReplyCopy(extremes));
    ASSERT_TRUE(back);
    expectSame(*back, extremes);
}

// A file cut anywhere, or with any one byte changed, is no copy: nothing of it shows.
TEST(ReplyCopy, ACutOrChangedFileIsNoCopy) {
    const std::string whole = encodeReplyCopy(copyOf(5, "y"));
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(decodeReplyCopy(whole.substr(0, length))) << "cut at " << length;
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // XOR with a nonzero value cannot give the same byte back, so each pass decodes a file
        // that really differs.
        changed[at] = char(changed[at] ^ 0x21);
        EXPECT_FALSE(decodeReplyCopy(changed)) << "changed at " << at;
    }
    EXPECT_FALSE(decodeReplyCopy(whole + "\n"));
}

TEST(ReplyCopy, WrittenAndReadThroughTheFiles_AMissingOneIsNone) {
    SimDisk disk;
    SimFileSystem files(disk);
    EXPECT_FALSE(readReplyCopy(files, kDir));
    const ReplyCopy copy = copyOf(3, "z");
    ASSERT_TRUE(writeReplyCopy(files, kDir, copy));
    EXPECT_TRUE(disk.exists(std::string(kDir) + "/" + kReplyCopyFileName));
    const std::optional<ReplyCopy> back = readReplyCopy(files, kDir);
    ASSERT_TRUE(back);
    expectSame(*back, copy);
    // The file is still there and whole, yet a read that fails must give no copy either.
    disk.fail(platform::SimCall::Read, 1, platform::FileError::HardwareFault);
    EXPECT_FALSE(readReplyCopy(files, kDir));
}

// A process killed at each of the copy's writes in turn (and with that write torn at a
// page boundary): the next one reads the old copy or the new one, whole, and writes its
// own over whatever was left.
TEST(ReplyCopy, AKillAtAnyWrite_LeavesTheOldCopyOrTheNewWhole) {
    const ReplyCopy before = copyOf(40, "old");
    const ReplyCopy after = copyOf(90, "new");
    // The new copy has to span more than two pages, or a torn write would have no page boundary to
    // stop at.
    ASSERT_GT(encodeReplyCopy(after).size(), 2 * SimDisk::kPageBytes);
    uint64_t changes = 0;
    {
        SimDisk disk;
        SimFileSystem files(disk);
        ASSERT_TRUE(writeReplyCopy(files, kDir, before));
        disk.resetCalls();
        ASSERT_TRUE(writeReplyCopy(files, kDir, after));
        changes = disk.changes();
    }
    // The fault-free run above gives the upper bound; stop == changes is included to cover a halt
    // set after the last change.
    for (uint64_t stop = 0; stop <= changes; ++stop) {
        for (bool torn : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "stop " << stop << (torn ? " torn" : ""));
            SimDisk disk;
            bool written = false;
            {
                SimFileSystem killed(disk);
                ASSERT_TRUE(writeReplyCopy(killed, kDir, before));
                // Set only once the old copy is stored, so a whole copy exists before the first
                // interrupted change.
                disk.haltAfter(stop, torn);
                written = writeReplyCopy(killed, kDir, after);
            }
            disk.clearFaults();
            SimFileSystem next(disk);
            const std::optional<ReplyCopy> found = readReplyCopy(next, kDir);
            ASSERT_TRUE(found);
            // A write that reported success must be found. One that reported failure may still
            // have put the new copy in place, so the row count, 40 or 90, tells which copy to
            // compare with.
            if (written || found->rows.size() == after.rows.size()) {
                expectSame(*found, after);
            } else {
                expectSame(*found, before);
            }
            // Two rows encode shorter than either earlier copy, and bytes left past the end would
            // make the file undecodable.
            const ReplyCopy later = copyOf(2, "later");
            ASSERT_TRUE(writeReplyCopy(next, kDir, later));
            expectSame(*readReplyCopy(next, kDir), later);
        }
    }
}

}  // namespace
}  // namespace veskaro::replies
