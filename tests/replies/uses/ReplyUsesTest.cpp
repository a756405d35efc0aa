#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/uses/ReplyUses.h"
#include "tests/support/ForwardingFile.h"
#include "tests/support/ForwardingFileSystem.h"

namespace veskaro::replies {
namespace {

using platform::FileError;
using platform::SimCall;

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kNow = 1700000000;
constexpr const char* kDir = "/sim/appdata";
constexpr const char* kFile = "/sim/appdata/reply-uses.dat";
constexpr const char* kTableA = "C:\\a\\reply.edb";
constexpr const char* kTableB = "C:\\b\\reply.edb";

// A process of its own on the disk: loads the use file afresh.
struct Session {
    explicit Session(platform::SimDisk& disk) : files(disk) { loaded = uses.load(kDir); }
    platform::SimFileSystem files;
    platform::SimClock clock;
    ReplyUses uses{files, clock};
    bool loaded = false;
};

TEST(ReplyUses, AMissingFileStartsEmptyAndTheFirstUseMakesIt) {
    platform::SimDisk disk;
    Session first(disk);
    EXPECT_TRUE(first.loaded);
    EXPECT_EQ(first.uses.score(kTableA, 7, kNow), 0.0);
    EXPECT_TRUE(first.uses.scoresOf(kTableA, kNow).empty());

    EXPECT_TRUE(first.uses.recordUse(kTableA, 7, kNow));
    EXPECT_TRUE(disk.exists(kFile));
    EXPECT_EQ(Session(disk).uses.score(kTableA, 7, kNow), 1.0);
}

TEST(ReplyUses, TheCountHalvesEvery30DaysAndIsStoredDecayed) {
    platform::SimDisk disk;
    Session s(disk);
    ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    EXPECT_DOUBLE_EQ(s.uses.score(kTableA, 7, kNow + 30 * kDay), 1.0);
    EXPECT_DOUBLE_EQ(s.uses.score(kTableA, 7, kNow + 15 * kDay), 2.0 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(s.uses.score(kTableA, 7, kNow - kDay), 2.0);  // a clock set back

    ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow + 30 * kDay));  // 1 + 1
    Session later(disk);
    EXPECT_DOUBLE_EQ(later.uses.score(kTableA, 7, kNow + 30 * kDay), 2.0);
    EXPECT_DOUBLE_EQ(later.uses.score(kTableA, 7, kNow + 90 * kDay), 0.5);
}

TEST(ReplyUses, TablesAndSerialsCountApart) {
    platform::SimDisk disk;
    Session s(disk);
    ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    ASSERT_TRUE(s.uses.recordUse(kTableA, 8, kNow));
    ASSERT_TRUE(s.uses.recordUse(kTableA, 8, kNow));
    ASSERT_TRUE(s.uses.recordUse(kTableB, 7, kNow));

    Session next(disk);
    EXPECT_EQ(next.uses.score(kTableA, 7, kNow), 1.0);
    EXPECT_EQ(next.uses.score(kTableA, 8, kNow), 2.0);
    EXPECT_EQ(next.uses.score(kTableB, 7, kNow), 1.0);
    EXPECT_EQ(next.uses.score(kTableB, 8, kNow), 0.0);
    std::map<int32_t, double> scoresA;
    for (const SerialScore& s : next.uses.scoresOf(kTableA, kNow)) scoresA[s.serial] = s.score;
    EXPECT_EQ(scoresA, (std::map<int32_t, double>{{7, 1.0}, {8, 2.0}}));
}

// A use adds to the count the file holds as it is recorded, not to what this process read
// before: a second Veskaro's uses meanwhile, or the counts a failed load missed, are
// added to, never written over.
TEST(ReplyUses, AUseAddsToTheStoredCount_WhateverThisProcessLastSaw) {
    for (const bool loadFails : {false, true}) {
        SCOPED_TRACE(loadFails ? "the load failed" : "another process counted meanwhile");
        platform::SimDisk disk;
        std::optional<Session> late;
        if (!loadFails) late.emplace(disk);
        {
            Session other(disk);
            for (int i = 0; i < 5; ++i) ASSERT_TRUE(other.uses.recordUse(kTableA, 7, kNow));
            ASSERT_TRUE(other.uses.recordUse(kTableB, 1, kNow));
        }
        if (loadFails) {
            disk.fail(SimCall::Read, 1, FileError::HardwareFault);
            late.emplace(disk);
            ASSERT_FALSE(late->loaded);
        }
        EXPECT_EQ(late->uses.score(kTableA, 7, kNow), 0.0);
        ASSERT_TRUE(late->uses.recordUse(kTableA, 7, kNow));
        EXPECT_EQ(late->uses.score(kTableA, 7, kNow), 6.0);
        EXPECT_EQ(late->uses.score(kTableB, 1, kNow), 1.0);  // what the file holds, too
        Session next(disk);
        EXPECT_EQ(next.uses.score(kTableA, 7, kNow), 6.0);
        EXPECT_EQ(next.uses.score(kTableB, 1, kNow), 1.0);
    }
}

// A process whose log, opened for a use, stops at its first length until run() is done:
// another process's use falls in the middle of this one's.
class InterruptedFiles final : public test_support::ForwardingFileSystem {
public:
    InterruptedFiles(platform::FileSystem& inner, std::function<void()> run)
        : ForwardingFileSystem(inner), run_(std::move(run)) {}
    std::unique_ptr<platform::File> openExisting(std::string_view path,
                                                 platform::FileError& error) override {
        auto file = ForwardingFileSystem::openExisting(path, error);
        if (!file || !armed_ || path.find(ReplyUses::kFileName) == std::string_view::npos ||
            path.find(".new") != std::string_view::npos) {
            return file;
        }
        armed_ = false;
        return std::make_unique<Stopping>(std::move(file), run_);
    }
    void arm() { armed_ = true; }

private:
    class Stopping final : public test_support::ForwardingFile {
    public:
        Stopping(std::unique_ptr<platform::File> file, std::function<void()> run)
            : ForwardingFile(std::move(file)), run_(std::move(run)) {}
        int64_t length() override {
            if (run_) std::exchange(run_, nullptr)();
            return ForwardingFile::length();
        }

    private:
        std::function<void()> run_;
    };

    std::function<void()> run_;
    bool armed_ = false;
};

// Two processes record a use of one reply at once: the second, coming while the first
// has its log open, waits for it and adds to its count. Neither use is lost.
TEST(ReplyUses, TwoProcessesAtOnce_NeitherUseIsLost) {
    platform::SimDisk disk;
    ASSERT_TRUE(Session(disk).uses.recordUse(kTableA, 7, kNow));

    std::mutex mutex;
    std::condition_variable changed;
    bool secondWaits = false, secondDone = false, firstDone = false;
    bool secondStored = false;
    Session second(disk);
    // It waits for the first one's lock until the first has done.
    second.clock.onSleep([&](uint32_t) {
        std::unique_lock<std::mutex> hold(mutex);
        secondWaits = true;
        changed.notify_all();
        changed.wait(hold, [&] { return firstDone; });
    });
    std::thread secondThread;
    platform::SimFileSystem firstDisk(disk);
    InterruptedFiles firstFiles(firstDisk, [&] {
        secondThread = std::thread([&] {
            const bool stored = second.uses.recordUse(kTableA, 7, kNow);
            std::lock_guard<std::mutex> hold(mutex);
            secondStored = stored;
            secondDone = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] { return secondWaits || secondDone; });
    });
    platform::SimClock firstClock;
    ReplyUses first(firstFiles, firstClock);
    ASSERT_TRUE(first.load(kDir));
    firstFiles.arm();
    EXPECT_TRUE(first.recordUse(kTableA, 7, kNow));
    {
        std::lock_guard<std::mutex> hold(mutex);
        firstDone = true;
        changed.notify_all();
    }
    secondThread.join();

    EXPECT_TRUE(secondStored);
    EXPECT_TRUE(secondWaits);
    EXPECT_EQ(Session(disk).uses.score(kTableA, 7, kNow), 3.0);
}

// A lock another process keeps is waited for a bounded time; the use is then not
// recorded, and the file is as it was.
TEST(ReplyUses, ALockKeptElsewhere_IsWaitedForABoundedTime_ThenTheUseIsLeftOut) {
    platform::SimDisk disk;
    Session s(disk);
    ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    const auto before = disk.read(kFile);
    const auto held =
        platform::holdByteAsAnotherProcess(disk, std::string(kDir) + "/reply-uses.lock", 0);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(s.uses.recordUse(kTableA, 7, kNow));
    EXPECT_EQ(disk.read(kFile), before);
    EXPECT_EQ(s.uses.score(kTableA, 7, kNow), 1.0);
    EXPECT_GE(s.clock.totalSleptMs(), ReplyUses::kLockWaitMs);
    EXPECT_LT(s.clock.totalSleptMs(), ReplyUses::kLockWaitMs + ReplyUses::kLockPauseMs);
}

// Many uses of few replies: the log is rewritten one record per reply and stays small.
TEST(ReplyUses, ManyUsesKeepTheFileSmallAndEveryCount) {
    platform::SimDisk disk;
    Session s(disk);
    disk.write(std::string(kFile) + ".new", {1, 2, 3});  // left by a killed compaction
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(s.uses.recordUse(kTableA, i % 2, kNow));

    EXPECT_LT(disk.read(kFile)->size(), 100u * 40u);
    EXPECT_GT(disk.calls(SimCall::Replace), 0u);
    Session next(disk);
    EXPECT_EQ(next.uses.score(kTableA, 0, kNow), 250.0);
    EXPECT_EQ(next.uses.score(kTableA, 1, kNow), 250.0);
}

// A compaction's new log reaches the disk before it replaces the old one: a power cut
// right after the replace finds every count, not an empty log.
TEST(ReplyUses, ACompactedLogIsWrittenAndFlushedBeforeItReplacesTheOld) {
    platform::SimDisk disk;
    Session s(disk);
    disk.keepChanges();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(s.uses.recordUse(kTableA, i % 2, kNow));

    const std::string log = s.files.fullPath(kFile), fresh = log + ".new";
    const std::vector<platform::SimDisk::Change> changes = disk.keptChanges();
    int replaces = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].call != SimCall::Replace) continue;
        SCOPED_TRACE(i);
        ++replaces;
        EXPECT_EQ(changes[i].path, log);
        ASSERT_GE(i, 2u);
        EXPECT_EQ(changes[i - 1], (platform::SimDisk::Change{SimCall::Flush, fresh}));
        EXPECT_EQ(changes[i - 2], (platform::SimDisk::Change{SimCall::Write, fresh}));
    }
    EXPECT_GT(replaces, 0);
}

TEST(ReplyUses, AFailedWriteReturnsFalseAndLosesNothingStored) {
    platform::SimDisk disk;
    Session s(disk);
    ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    disk.fail(SimCall::Write, 1, FileError::DiskFull);
    EXPECT_FALSE(s.uses.recordUse(kTableA, 7, kNow));
    EXPECT_EQ(s.uses.score(kTableA, 7, kNow), 1.0);
    EXPECT_EQ(Session(disk).uses.score(kTableA, 7, kNow), 1.0);

    EXPECT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    EXPECT_EQ(Session(disk).uses.score(kTableA, 7, kNow), 2.0);
}

TEST(ReplyUses, ATornOrForeignTailIsPassedOverAndWrittenOver) {
    platform::SimDisk disk;
    {
        Session s(disk);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
    }
    auto bytes = *disk.read(kFile);
    ASSERT_EQ(bytes.size(), 3u * 40u);
    const std::vector<uint8_t> tails[] = {
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 17),  // a record cut short
        std::vector<uint8_t>(40, 0xAB),                           // a whole record of junk
        std::vector<uint8_t>(57, 0x00),
    };
    for (const auto& tail : tails) {
        SCOPED_TRACE(tail.size());
        auto damaged = bytes;
        damaged.insert(damaged.end(), tail.begin(), tail.end());
        disk.write(kFile, damaged);

        Session s(disk);
        EXPECT_TRUE(s.loaded);
        EXPECT_EQ(s.uses.score(kTableA, 7, kNow), 3.0);
        ASSERT_TRUE(s.uses.recordUse(kTableA, 7, kNow));
        EXPECT_EQ(Session(disk).uses.score(kTableA, 7, kNow), 4.0);
    }
}

// Each record holds the reply's whole count: a damaged one costs that step alone, and
// the records after it still count.
TEST(ReplyUses, ADamagedRecordInTheMiddleCostsOnlyItself) {
    platform::SimDisk disk;
    {
        Session s(disk);
        ASSERT_TRUE(s.uses.recordUse(kTableA, 1, kNow));  // record 0: 1 -> 1
        ASSERT_TRUE(s.uses.recordUse(kTableA, 2, kNow));  // record 1: 2 -> 1
        ASSERT_TRUE(s.uses.recordUse(kTableA, 1, kNow));  // record 2: 1 -> 2
        ASSERT_TRUE(s.uses.recordUse(kTableA, 3, kNow));  // record 3: 3 -> 1
    }
    const auto sound = *disk.read(kFile);
    const struct {
        size_t byte;
        double one, two, three;
    } cases[] = {
        {1 * 40 + 20, 2, 0, 1},  // 2's only record: never used
        {2 * 40 + 35, 1, 1, 1},  // 1's latest record: its earlier one stands
        {2 * 40 + 0, 1, 1, 1},   // the tag
        {2 * 40 + 5, 1, 1, 1},   // the checksum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        auto damaged = sound;
        damaged[c.byte] ^= 0x10;
        disk.write(kFile, damaged);
        Session s(disk);
        EXPECT_TRUE(s.loaded);
        EXPECT_EQ(s.uses.score(kTableA, 1, kNow), c.one);
        EXPECT_EQ(s.uses.score(kTableA, 2, kNow), c.two);
        EXPECT_EQ(s.uses.score(kTableA, 3, kNow), c.three);
    }
}

// A file that could not be read is never compacted: that would drop what it holds.
TEST(ReplyUses, AnUnreadableFileKeepsItsCountsWhileUsesGoOn) {
    platform::SimDisk disk;
    {
        Session s(disk);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.uses.recordUse(kTableA, 1, kNow));
    }
    disk.fail(SimCall::Read, 1, FileError::HardwareFault);
    Session s(disk);
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.uses.score(kTableA, 1, kNow), 0.0);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(s.uses.recordUse(kTableA, 2, kNow));

    Session next(disk);
    EXPECT_EQ(next.uses.score(kTableA, 1, kNow), 5.0);
    EXPECT_EQ(next.uses.score(kTableA, 2, kNow), 200.0);
}

// A session of uses that compacts the log more than once, killed at each of its writes
// and replaces in turn (and with that write torn at a page boundary): the next process
// finds every use that was reported stored, and the use under way at most, and goes on
// counting.
TEST(ReplyUses, AKillAtAnyWriteLosesAtMostTheUseUnderWay) {
    using Reply = std::pair<std::string, int32_t>;
    std::vector<Reply> session;
    for (int i = 0; i < 300; ++i) session.push_back({i % 3 == 0 ? kTableB : kTableA, i % 7});

    platform::SimDisk whole;
    {
        Session s(whole);
        for (const auto& [table, serial] : session)
            ASSERT_TRUE(s.uses.recordUse(table, serial, kNow));
    }
    const uint64_t changes = whole.changes();
    ASSERT_GT(whole.calls(SimCall::Replace), 1u);

    for (uint64_t stop = 0; stop < changes; ++stop) {
        for (bool torn : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "stop " << stop << (torn ? " torn" : ""));
            platform::SimDisk disk;
            std::map<Reply, double> stored;
            std::optional<Reply> underWay;
            {
                Session s(disk);
                disk.haltAfter(stop, torn);
                for (const Reply& reply : session) {
                    if (s.uses.recordUse(reply.first, reply.second, kNow)) {
                        ASSERT_FALSE(underWay) << "a use stored after the kill";
                        stored[reply] += 1;
                    } else if (!underWay) {
                        underWay = reply;
                    }
                }
            }
            disk.clearFaults();

            Session next(disk);
            ASSERT_TRUE(next.loaded);
            for (int32_t serial = 0; serial < 7; ++serial) {
                for (const char* table : {kTableA, kTableB}) {
                    const Reply reply{table, serial};
                    const double count = stored[reply];
                    const double found = next.uses.score(table, serial, kNow);
                    // The kill may come after the use's record reached the disk.
                    if (found != count) {
                        ASSERT_EQ(underWay, reply) << table << " " << serial;
                        ASSERT_EQ(found, count + 1) << table << " " << serial;
                        stored[reply] += 1;
                    }
                }
            }
            ASSERT_TRUE(next.uses.recordUse(kTableA, 1, kNow));
            const double before = stored[Reply{kTableA, 1}];
            ASSERT_EQ(Session(disk).uses.score(kTableA, 1, kNow), before + 1);
        }
    }
}

}  // namespace
}  // namespace veskaro::replies
