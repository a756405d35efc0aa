// The import on a table that another process is using: a lock it meets for a moment is
// waited out and every reply lands once; one held past the wait stops the import with a
// message, nothing is stored twice, and the import run again adds what is missing.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/LockProtocol.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "tables/TableNames.h"
#include "tables/TableRegistry.h"
#include "tests/replies/LockHookFiles.h"
#include "tools/edbtool/ReplyImport.h"

namespace veskaro::edbtool {
namespace {

constexpr uint32_t kNever = std::numeric_limits<uint32_t>::max();
const std::string kTable = "/run/replies.edb";

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

struct Stored {
    int32_t serial = 0;
    double number = 0;
    std::string category;
    std::string body;
};

// A reply table on a simulated disk that other processes share, one reply stored.
struct ImportWorld {
    ImportWorld() {
        EXPECT_TRUE(tables::createTable(files, kTable,
                                        {{cp936("编号"), tables::FieldKind::Double, 0},
                                         {cp936("分类"), tables::FieldKind::Memo, 0},
                                         {cp936("正文"), tables::FieldKind::Memo, 0}}));
        // A reply stored before, numbered above the count, so the import numbers from it.
        platform::SimFileSystem before(disk);
        platform::SimClock beforeClock;
        tables::TableRegistry earlier(before, beforeClock);
        EXPECT_EQ(earlier.open(kTable, ""), 1);
        EXPECT_TRUE(earlier.addRecord({tables::FieldValue::real(7), tables::FieldValue::text("old"),
                                       tables::FieldValue::text("kept")}));
    }

    // Every stored record, read as another process would.
    std::vector<Stored> stored() {
        platform::SimFileSystem reader(disk);
        platform::SimClock readerClock;
        tables::TableRegistry tables(reader, readerClock);
        EXPECT_EQ(tables.open(kTable, ""), 1);
        std::vector<Stored> out;
        tables.goToFirst();
        while (!tables.isAfterLast()) {
            out.push_back({tables.readSerial().value_or(0), tables.readFieldAt(0).asNumber(),
                           tables.readFieldAt(1).asBytes(), tables.readFieldAt(2).asBytes()});
            tables.skip();
        }
        return out;
    }

    // The replies, the second longer than one memo block.
    const std::vector<CsvReply> replies{{"a", "one"}, {"b", std::string(600, 'x')}, {"c", "three"}};

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry tables{files, clock};
    std::ostringstream out, err;
    Invocation run{{}, "edbtool import-replies FILE CSV", out, err};
};

enum class From { Open, Adds };

struct LockCase {
    const char* name;       // for the test's name: letters, digits and underscores
    From from;              // the other process takes its lock before the open, or after it
    uint64_t heldByte;      // table file offset it locks
    uint32_t releaseAfter;  // ms the import has slept when it lets go; kNever: it keeps it
    int exitCode;
    size_t added;         // replies stored, in order
    const char* message;  // expected at the end of the import's error output
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

// The header lock byte, and the first byte of the record the second reply goes to: the
// table's records are 20 bytes (serial, 编号, two memo block numbers).
constexpr uint64_t kHeader = tables::locking::kTableHeaderByte;
const uint64_t kSecondNewRecord = tables::format::dataStart(3) + 2 * 20;

class ReplyImportLockWait : public ::testing::TestWithParam<LockCase> {};

TEST_P(ReplyImportLockWait, WaitsOutALockHeldForAMoment_StopsAtOneHeldPastTheWait) {
    const LockCase& c = GetParam();
    // An open waits 30 s: it needs the whole file free. An add waits 5 s.
    const uint32_t wait = c.from == From::Open ? 30000 : 5000;
    const std::string lockFailure =
        "error -13: 加锁文件失败\nanother process kept the table locked for " +
        std::to_string(wait) + " ms\n";
    ImportWorld w;
    std::unique_ptr<platform::File> other;
    auto hold = [&] { other = platform::holdByteAsAnotherProcess(w.disk, kTable, c.heldByte); };
    w.clock.onSleep([&](uint32_t) {
        if (w.clock.totalSleptMs() >= c.releaseAfter) other.reset();
    });

    ReplyImport import(w.run, w.tables, w.clock);
    if (c.from == From::Open) hold();
    int code = import.open(kTable);
    if (code == kExitOk) {
        if (c.from == From::Adds) hold();
        ASSERT_TRUE(c.from == From::Open || other);
        code = import.add(w.replies);
    }
    other.reset();

    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(w.err.str(), c.exitCode == 0 ? std::string() : lockFailure + c.message);
    // Every wait between tries is 20 to 39 ms, and a lock held for good ends the import
    // within one wait after the bound.
    for (uint32_t ms : w.clock.sleeps()) {
        EXPECT_GE(ms, 20u);
        EXPECT_LE(ms, 39u);
    }
    if (c.releaseAfter == kNever) {
        EXPECT_GE(w.clock.totalSleptMs(), wait);
        EXPECT_LT(w.clock.totalSleptMs(), wait + 40);
    } else {
        EXPECT_GE(w.clock.totalSleptMs(), c.releaseAfter);
    }

    std::vector<Stored> records = w.stored();
    ASSERT_EQ(records.size(), 1 + c.added);
    for (size_t i = 0; i < c.added; ++i) {
        const Stored& r = records[1 + i];
        EXPECT_EQ(r.serial, int32_t(2 + i));
        EXPECT_EQ(r.number, double(8 + i));
        EXPECT_EQ(r.category, w.replies[i].category);
        EXPECT_EQ(r.body, w.replies[i].body);
    }
    // Nothing half-added is left behind: no chain of a refused add, no stray bytes.
    EXPECT_EQ(tables::checkTable(w.files, kTable), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Locks, ReplyImportLockWait,
    ::testing::Values(LockCase{"HeaderAtTheOpen", From::Open, kHeader, 300, 0, 3, ""},
                      LockCase{"HeaderAtTheOpen_PastTheWait", From::Open, kHeader, kNever, 1, 0,
                               ""},
                      LockCase{"HeaderAtTheFirstAdd", From::Adds, kHeader, 300, 0, 3, ""},
                      LockCase{"HeaderAtTheFirstAdd_PastTheWait", From::Adds, kHeader, kNever, 1, 0,
                               "added 0 of 3 replies\n"},
                      LockCase{"RecordAtTheSecondAdd", From::Adds, kSecondNewRecord, 300, 0, 3, ""},
                      LockCase{"RecordAtTheSecondAdd_PastTheWait", From::Adds, kSecondNewRecord,
                               kNever, 1, 1, "added 1 of 3 replies\n"}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// Only a refused lock is tried again: an add that failed otherwise may fail the same
// way at once, so the import stops there without waiting.
TEST(ReplyImportLock, StopsAtOnce_WhenAnAddFailsForAnotherReason) {
    ImportWorld w;
    ReplyImport import(w.run, w.tables, w.clock);
    ASSERT_EQ(import.open(kTable), kExitOk);
    w.disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull);

    EXPECT_EQ(import.add(w.replies), kExitFailure);

    EXPECT_EQ(w.err.str(), "error -14: 磁盘空间不够\nadded 0 of 3 replies\n");
    EXPECT_TRUE(w.clock.sleeps().empty());
    EXPECT_EQ(w.stored().size(), 1u);
    EXPECT_EQ(tables::checkTable(w.files, kTable), std::vector<std::string>{});
}

// A clock on a slow share: every look at the tick finds time gone on. Each sleep is noted
// with the tick it began at.
class SlowShareClock final : public platform::Clock {
public:
    uint32_t tickMs() override { return now_ += 10; }
    int64_t wallSeconds() override { return 0; }
    void sleepMs(uint32_t ms) override {
        sleeps.push_back({now_, ms});
        now_ += ms;
    }
    struct Sleep {
        uint32_t at;
        uint32_t ms;
    };
    std::vector<Sleep> sleeps;
    uint32_t now() const { return now_; }

private:
    uint32_t now_ = 0;
};

// Run again after a lock stopped it, the import adds the replies still missing, each
// once, in the file's order, and says how many it skipped.
TEST(ReplyImportLock, RunAgainAfterALockStoppedIt_AddsOnlyWhatIsMissing) {
    ImportWorld w;
    {
        ReplyImport first(w.run, w.tables, w.clock);
        ASSERT_EQ(first.open(kTable), kExitOk);
        auto other = platform::holdByteAsAnotherProcess(w.disk, kTable, kSecondNewRecord);
        ASSERT_TRUE(other);
        ASSERT_EQ(first.add(w.replies), kExitFailure);
        EXPECT_EQ(first.skipped(), 0u);
    }
    ASSERT_EQ(w.stored().size(), 2u);

    // A new process.
    platform::SimFileSystem files(w.disk);
    platform::SimClock clock;
    tables::TableRegistry tables(files, clock);
    std::ostringstream out, err;
    Invocation run{{}, "edbtool import-replies FILE CSV", out, err};
    ReplyImport again(run, tables, clock);
    ASSERT_EQ(again.open(kTable), kExitOk);
    ASSERT_EQ(again.add(w.replies), kExitOk) << err.str();

    EXPECT_EQ(again.skipped(), 1u);
    std::vector<Stored> records = w.stored();
    ASSERT_EQ(records.size(), 1 + w.replies.size());
    for (size_t i = 0; i < w.replies.size(); ++i) {
        EXPECT_EQ(records[1 + i].category, w.replies[i].category);
        EXPECT_EQ(records[1 + i].body, w.replies[i].body);
    }
    EXPECT_EQ(tables::checkTable(w.files, kTable), std::vector<std::string>{});
}

// A stored reply's text that another process holds when the import reads it is waited
// for, not taken for damage and passed over: the import still knows the reply and skips
// it. A damaged one reads the same every time: the import passes over it and adds.
TEST(ReplyImportLock, AStoredReplysTextHeldWhenRead_IsWaitedFor_ADamagedOneIsPassedOver) {
    // The memo file's block 1 holds the stored reply's 分类.
    const uint64_t categoryBlock = tables::format::blockOffset(1);
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "held");
        ImportWorld w;
        const std::string memoPath = tables::memoPathOf(kTable);
        if (damaged) {
            std::optional<platform::SimDisk::Bytes> memo = w.disk.read(memoPath);
            ASSERT_TRUE(memo);
            uint8_t* header = memo->data() + categoryBlock;
            tables::format::BlockHeader h = tables::format::decodeBlockHeader(header);
            h.dataLength = 600;  // more than a block holds
            tables::format::encodeBlockHeader(h, header);
            ASSERT_TRUE(w.disk.write(memoPath, *memo));
        }
        // The other process takes the byte just before the import's first lock over it
        // short of a whole file's: after the open, when the import reads the replies.
        std::unique_ptr<platform::File> other;
        bool taken = false;
        replies::testing::LockHookFiles files(w.files);
        files.beforeLock([&](uint64_t offset, uint64_t length) {
            if (damaged || taken || length >= tables::locking::kWholeFile.end) return;
            if (offset <= categoryBlock && categoryBlock - offset < length) {
                other = platform::holdByteAsAnotherProcess(w.disk, memoPath, categoryBlock);
                taken = true;
            }
        });
        w.clock.onSleep([&](uint32_t) {
            if (w.clock.totalSleptMs() >= 300) other.reset();
        });
        tables::TableRegistry tables(files, w.clock);
        ReplyImport import(w.run, tables, w.clock);
        ASSERT_EQ(import.open(kTable), kExitOk) << w.err.str();
        ASSERT_EQ(import.add({{"old", "kept"}, {"new", "one"}}), kExitOk) << w.err.str();
        other.reset();

        EXPECT_EQ(taken, !damaged);
        EXPECT_GE(w.clock.totalSleptMs(), damaged ? 0u : 300u);
        EXPECT_EQ(import.skipped(), damaged ? 0u : 1u);
        std::vector<Stored> records = w.stored();
        ASSERT_EQ(records.size(), damaged ? 3u : 2u);
        EXPECT_EQ(records.back().category, "new");
    }
}

// Another process retrying every 20 to 39 ms must find the table free now and then,
// however long the import: it pauses longer than such a sleep after each 200 ms or so.
TEST(ReplyImportLock, ALongImport_LeavesTheTableFreeForAWhile_EveryFewHundredMs) {
    ImportWorld w;
    SlowShareClock clock;
    std::vector<CsvReply> many;
    for (int i = 0; i < 60; ++i) many.push_back({"k", "body " + std::to_string(i)});
    ReplyImport import(w.run, w.tables, clock);
    ASSERT_EQ(import.open(kTable), kExitOk);
    uint32_t started = clock.now();

    ASSERT_EQ(import.add(many), kExitOk);

    EXPECT_EQ(w.stored().size(), 1 + many.size());
    ASSERT_FALSE(clock.sleeps.empty());
    uint32_t busySince = started;
    for (const auto& pause : clock.sleeps) {
        EXPECT_GE(pause.ms, 40u);
        EXPECT_LE(pause.at - busySince, 250u);
        busySince = pause.at + pause.ms;
    }
    EXPECT_LE(clock.now() - busySince, 250u);
}

}  // namespace
}  // namespace veskaro::edbtool
