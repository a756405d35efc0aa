// The kill sweep on real files: a table_writer process makes a change and is killed with
// SIGKILL before each of its writes in turn (and once more with that write cut short at
// a page boundary); the next open finds the change not made or made, never in between.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SweepChanges.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableNames.h"
#include "tests/process/ProcessSupport.h"

namespace veskaro::process_tests {
namespace {

using tables::TableRegistry;
using tables::testing::LiveRecords;
using tables::testing::SweepCase;

void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    ASSERT_TRUE(in) << from;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    ASSERT_TRUE(out) << to;
}

void copyTable(const std::string& from, const std::string& to) {
    copyFile(from, to);
    copyFile(tables::memoPathOf(from), tables::memoPathOf(to));
}

class KillSweepOnFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(KillSweepOnFiles, WriterKilledBeforeAnyWrite_NextOpenFindsTheChangeNotMadeOrMade) {
    const SweepCase* c = tables::testing::sweepChange(GetParam());
    ASSERT_NE(c, nullptr);
    auto& files = platform::nativeFileSystem();
    auto& clock = platform::systemClock();
    TempDir dir("veskaro-kill-sweep");
    const std::string prepared = dir.file("prepared.edb");
    ASSERT_TRUE(tables::createTable(files, prepared, c->fields));
    {
        TableRegistry reg(files, clock);
        ASSERT_EQ(reg.open(prepared, "t"), 1);
        c->prepare(reg);
        if (HasFatalFailure()) return;
    }
    // The change made whole in this process: what each step leaves.
    std::vector<LiveRecords> allowed;
    {
        const std::string whole = dir.file("whole.edb");
        copyTable(prepared, whole);
        TableRegistry reg(files, clock);
        ASSERT_EQ(reg.open(whole, "t"), 1);
        allowed.push_back(tables::testing::liveRecords(reg, c->fields.size()));
        for (const auto& step : c->steps) {
            ASSERT_TRUE(step(reg));
            allowed.push_back(tables::testing::liveRecords(reg, c->fields.size()));
        }
    }

    const std::string table = dir.file("run.edb");
    sweepKilledWriters(
        [&](int stopAt, bool torn) {
            copyTable(prepared, table);
            return startWriter({"stop", table, c->name, std::to_string(stopAt), torn ? "1" : "0"},
                               -1);
        },
        [&] { tables::testing::checkNextOpen(files, clock, table, *c, allowed); });
}

INSTANTIATE_TEST_SUITE_P(Changes, KillSweepOnFiles,
                         ::testing::Values("note_longer", "reply_both_fields",
                                           "reply_delete_then_purge", "purge_three_buffers"));

}  // namespace
}  // namespace veskaro::process_tests
