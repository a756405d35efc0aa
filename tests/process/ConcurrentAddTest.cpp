// Several processes adding to one table at once, each through its own registry and open
// of the table, on real files with real byte locks.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"
#include "tests/process/ProcessSupport.h"
#include "tests/process/WriterValues.h"

namespace veskaro::process_tests {
namespace {

using tables::TableRegistry;

constexpr int kChildren = 4;
// Multiplied by kChildren this gives 1200 records, and the counts and serials checked below all
// derive from the two constants.
constexpr int kRecordsEach = 300;
// Generous: the adds take about a second; only a stuck writer comes near it.
constexpr int kChildLimitMs = 25000;

// "child<c>-<i>" back into (c, i), or (-1, -1).
std::pair<int, int> parseAddKey(const std::string& key) {
    int c = -1, i = -1;
    char tail = 0;
    // The result must be exactly 2, because the trailing %c catches anything after the second
    // number: "child2-17" converts two items, "child2-17x" three and "child2-" one.
    if (std::sscanf(key.c_str(), "child%d-%d%c", &c, &i, &tail) != 2) return {-1, -1};
    // Spelling the pair again with addKey refuses keys that sscanf reads leniently: "child1-007"
    // parses as (1, 7), but that pair's own key is written differently.
    if (c < 0 || c >= kChildren || i < 0 || i >= kRecordsEach || addKey(c, i) != key) {
        return {-1, -1};
    }
    return {c, i};
}

TEST(ConcurrentAdd, Add_StoresEveryRecordOnceWithItsMemo_WhenFourProcessesAddAtOnce) {
    TempDir dir("veskaro-process");
    const std::string table = dir.file("shared.edb");
    auto& files = platform::nativeFileSystem();
    ASSERT_TRUE(tables::createTable(files, table, writerFields()));

    // The children wait at a closed start line, so their adds overlap.
    Pipe start;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        // The descriptor goes in twice: as text, so that the child knows its number, and as
        // keepFd, so that it is still open after the exec.
        children.push_back(startWriter({"add", table, std::to_string(c),
                                        std::to_string(kRecordsEach), std::to_string(start.read)},
                                       start.read));
    }
    // The children's copies of the write end close on exec, so this closes the last one, and end
    // of file reaches all the readers together.
    start.closeWrite();
    for (pid_t pid : children) {
        auto ending = waitForChild(pid, kChildLimitMs);
        ASSERT_TRUE(ending.has_value()) << "writer " << pid << " did not finish";
        // The code is a signal number when exited is false and an exit code otherwise, hence the
        // two separate messages.
        EXPECT_TRUE(ending->exited) << "writer " << pid << " killed by signal " << ending->code;
        EXPECT_EQ(ending->code, 0) << "writer " << pid;
    }

    TableRegistry reg(files, platform::systemClock());
    ASSERT_EQ(reg.open(table, "shared"), 1) << int(tables::lastFailure().code);
    constexpr int kTotal = kChildren * kRecordsEach;
    EXPECT_EQ(reg.recordCount(), kTotal);
    auto info = reg.describe();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->recordCount, kTotal);
    EXPECT_EQ(info->nextSerial, kTotal + 1);

    std::map<std::pair<int, int>, int> seen;
    std::set<int32_t> serials;
    std::vector<std::string> wrong;
    reg.goToFirst();
    // The index bound allows one record more than expected, 1201 in all, so a surplus record is
    // still seen while a cursor that never reaches the end cannot loop forever.
    for (int index = 0; !reg.isAfterLast() && index <= kTotal; ++index) {
        auto serial = reg.readSerial();
        const std::string key = reg.readFieldAt(0).asBytes();
        const tables::FieldValue memo = reg.readFieldAt(1);
        // Taken straight after the memo read, before another table call can replace it.
        const auto reason = tables::lastFailure().code;
        const auto who = parseAddKey(key);
        if (!serial || *serial <= 0 || !serials.insert(*serial).second) {
            wrong.push_back("record " + std::to_string(index) + ": bad or repeated serial");
        }
        if (who.first < 0) {
            wrong.push_back("record " + std::to_string(index) + ": unknown key '" + key + "'");
        } else if (reason != tables::Failure::None ||
                   memo.asBytes() != addMemo(who.first, who.second)) {
            wrong.push_back("record " + std::to_string(index) + " (" + key +
                            "): memo differs, read failure " + std::to_string(int(reason)) + ", " +
                            std::to_string(memo.asBytes().size()) + " bytes");
        } else {
            // Only a record with a known key and the right memo gets here, so a lost or damaged
            // record shows up as a missing entry in seen.
            ++seen[who];
        }
        ASSERT_TRUE(reg.skip());
    }
    if (wrong.size() > 20) wrong.resize(20);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    // 1200 different positive serials whose largest is 1200 leave no room for a gap.
    EXPECT_EQ(serials.size(), size_t(kTotal));
    if (!serials.empty()) {
        EXPECT_EQ(*serials.rbegin(), kTotal);  // so exactly 1 to kTotal
    }
    EXPECT_EQ(seen.size(), size_t(kTotal));
    // The size of seen cannot show a key stored twice, as both records share one entry; its count
    // would be 2.
    for (const auto& [who, times] : seen) {
        EXPECT_EQ(times, 1) << addKey(who.first, who.second);
    }
    EXPECT_EQ(tables::checkTable(files, table), std::vector<std::string>{});
}

}  // namespace
}  // namespace veskaro::process_tests
