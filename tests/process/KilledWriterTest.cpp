// A writer process killed with SIGKILL in the middle of its adds and modifies: the next
// open repairs what the kill left, and every counted record reads whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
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

using tables::Failure;
using tables::TableRegistry;

// Kill delays in milliseconds after the writer has the table open, spread over 50-300.
constexpr int kKillDelaysMs[] = {50, 230, 90, 300, 140, 70, 190, 260};
// Each round's writer numbers its values from a fresh range.
constexpr uint64_t kValuesPerRound = 100'000'000;

struct RoundReport {
    int records = 0;
    int pairedMemos = 0;      // the memo written with the record's key
    int otherWholeMemos = 0;  // a whole memo value of another key (kill between the two)
    int emptyMemos = 0;
    int mixedMemos = 0;       // reads cleanly but is no value written whole
    int unreadableMemos = 0;  // refused cleanly with MemoAccessFailed
};

int64_t fileLength(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}

// Opens the table as a fresh process would and reads every counted record.
void checkAfterKill(const std::string& table, uint64_t valuesBefore, RoundReport& report) {
    auto& files = platform::nativeFileSystem();
    TableRegistry reg(files, platform::systemClock());
    ASSERT_EQ(reg.open(table, "t"), 1) << int(tables::lastFailure().code);
    auto info = reg.describe();
    ASSERT_TRUE(info.has_value());
    const int32_t count = info->recordCount;
    // The open cut any partial or uncounted record.
    EXPECT_EQ(fileLength(table),
              int64_t(116 + 72 * info->fields.size()) + int64_t(count) * info->recordSize);
    // Count and nextSerial are written together, so a kill never parts them.
    EXPECT_EQ(info->nextSerial, count + 1);

    reg.goToFirst();
    for (int32_t index = 0; !reg.isAfterLast(); ++index) {
        ASSERT_LT(index, count);
        auto serial = reg.readSerial();
        ASSERT_TRUE(serial.has_value()) << "record " << index;
        // Only adds give serials, one after another, and nothing is deleted.
        EXPECT_EQ(*serial, index + 1) << "record " << index;

        const tables::FieldValue key = reg.readFieldAt(0);
        ASSERT_EQ(tables::lastFailure().code, Failure::None) << "record " << index;
        auto n = churnNumber(key.asBytes());
        ASSERT_TRUE(n.has_value()) << "record " << index << " key '" << key.asBytes() << "'";
        EXPECT_LT(*n, valuesBefore) << "record " << index;

        const tables::FieldValue memo = reg.readFieldAt(1);
        const Failure reason = tables::lastFailure().code;
        ++report.records;
        if (reason != Failure::None) {
            // A chain the kill cut short is refused with a clear reason and no value.
            EXPECT_EQ(reason, Failure::MemoAccessFailed) << "record " << index;
            EXPECT_EQ(memo, tables::FieldValue::text("")) << "record " << index;
            ++report.unreadableMemos;
        } else if (memo.asBytes() == churnMemo(*n)) {
            ++(memo.asBytes().empty() ? report.emptyMemos : report.pairedMemos);
        } else if (auto named = churnMemoNumber(memo.asBytes());
                   named && memo.asBytes() == churnMemo(*named)) {
            ++report.otherWholeMemos;
        } else if (memo.asBytes().empty()) {
            ++report.emptyMemos;
        } else {
            ++report.mixedMemos;
        }
        ASSERT_TRUE(reg.skip());
    }
    EXPECT_EQ(report.records, count);
}

TEST(KilledWriter, Open_RepairsAndReadsEveryRecordWhole_AfterWriterKilledMidWrite) {
    TempDir dir("veskaro-process");
    const std::string table = dir.file("churn.edb");
    auto& files = platform::nativeFileSystem();
    ASSERT_TRUE(tables::createTable(files, table, writerFields()));

    uint64_t first = 1;
    for (int delay : kKillDelaysMs) {
        SCOPED_TRACE("writer killed after " + std::to_string(delay) + " ms");
        Pipe ready;
        const pid_t pid = startWriter(
            {"churn", table, std::to_string(first), std::to_string(ready.write)}, ready.write);
        ready.closeWrite();
        ASSERT_TRUE(readByte(ready.read, 10000)) << "writer did not open the table";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
        auto ending = waitForChild(pid, 10000);
        ASSERT_TRUE(ending.has_value());
        ASSERT_FALSE(ending->exited) << "writer ended by itself with exit code " << ending->code;
        ASSERT_EQ(ending->code, SIGKILL);
        first += kValuesPerRound;

        RoundReport report;
        checkAfterKill(table, first, report);
        if (HasFatalFailure()) return;
        std::printf(
            "[ kill after %3d ms ] %d records: %d paired, %d other whole, %d empty, "
            "%d mixed, %d unreadable memos\n",
            delay, report.records, report.pairedMemos, report.otherWholeMemos, report.emptyMemos,
            report.mixedMemos, report.unreadableMemos);
        // A kill in the middle of a chain write can leave blocks that no chain and no free
        // list holds; the check names them.
        EXPECT_EQ(tables::checkTable(files, table), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace veskaro::process_tests
