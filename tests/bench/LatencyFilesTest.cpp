// The share stand-in of the benchmarks: it must count every call the table layer makes,
// each under its own kind, and pass results and failures through unchanged, or the
// calls per record it reports would mislead.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "bench/LatencyFiles.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"

namespace veskaro::bench {
namespace {

using platform::FileError;
using platform::SimCall;
using tables::FieldKind;
using tables::FieldValue;

const std::pair<FileCall, SimCall> kKinds[] = {
    {FileCall::Open, SimCall::Open},         {FileCall::Read, SimCall::Read},
    {FileCall::Write, SimCall::Write},       {FileCall::Length, SimCall::Length},
    {FileCall::Truncate, SimCall::Truncate}, {FileCall::Lock, SimCall::Lock},
    {FileCall::Unlock, SimCall::Unlock},
};

struct Share {
    platform::SimDisk disk;
    platform::SimFileSystem sim{disk};
    LatencyFileSystem files{sim};
};

// The simulated disk counts what reached it: the wrapper must have seen the same.
TEST(LatencyFiles, CountsEveryCallOfATableSequenceUnderItsKind) {
    Share share;
    ASSERT_TRUE(tables::createTable(share.files, "/t/notes.edb",
                                    {{"id", FieldKind::Text, 20}, {"note", FieldKind::Memo, 0}}));
    platform::SimClock clock;
    tables::TableRegistry reg(share.files, clock);
    ASSERT_EQ(reg.open("/t/notes.edb", "mark"), 1);
    for (const char* id : {"a", "b", "c"}) {
        ASSERT_TRUE(reg.addRecord({FieldValue::text(id), FieldValue::text(std::string(700, 'x'))}));
    }
    reg.goToFirst();
    ASSERT_TRUE(reg.deleteRecord());
    while (!reg.isAfterLast()) {
        EXPECT_EQ(reg.readField("note").asBytes().size(), 700u);
        reg.skip();
    }
    ASSERT_TRUE(reg.purgeDeleted());
    ASSERT_EQ(reg.recordCount(), 2);

    const FileCalls seen = share.files.calls();
    uint64_t sum = 0;
    for (auto [mine, sims] : kKinds) {
        SCOPED_TRACE(fileCallName(mine));
        EXPECT_GT(seen.of(mine), 0u) << "the sequence should use every kind";
        EXPECT_EQ(seen.of(mine), share.disk.calls(sims));
        sum += share.disk.calls(sims);
    }
    EXPECT_EQ(seen.total(), sum);
}

TEST(LatencyFiles, PassesResultsAndFailuresThrough) {
    Share share;
    FileError error = FileError::None;
    EXPECT_EQ(share.files.openExisting("/t/none.edb", error), nullptr);
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_EQ(share.files.calls().of(FileCall::Open), 1u);

    auto file = share.files.createNew("/t/f", error);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->writeAt(0, "abcdef", 6));
    char got[8] = {};
    EXPECT_EQ(file->readAt(2, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "cdef");
    EXPECT_EQ(file->length(), 6);

    auto second = share.files.openExisting("/t/f", error);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(file->lock(3, 1), platform::LockOutcome::Granted);
    EXPECT_EQ(second->lock(3, 1), platform::LockOutcome::Refused);

    share.disk.fail(SimCall::Read, 1, FileError::HardwareFault);
    EXPECT_EQ(file->readAt(0, got, 1), -1);
    EXPECT_EQ(file->error(), FileError::HardwareFault);
    EXPECT_EQ(share.files.calls().of(FileCall::Read), 2u);
}

// Only a lower bound: how much longer a busy machine makes it is the benchmarks' business.
TEST(LatencyFiles, EachCallWaitsAtLeastTheDelay) {
    Share share;
    FileError error = FileError::None;
    auto file = share.files.createNew("/t/f", error);
    ASSERT_NE(file, nullptr);
    share.files.setDelay(std::chrono::milliseconds(3));
    const auto start = std::chrono::steady_clock::now();
    file->length();
    file->lock(0, 1);
    file->unlock(0, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9));
}

}  // namespace
}  // namespace veskaro::bench
