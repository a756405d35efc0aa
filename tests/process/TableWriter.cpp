// table_writer: a separate process that writes to a table for the process tests.
//
//   table_writer add TABLE CHILD COUNT WAIT_FD
//     Waits until WAIT_FD reaches end of file (a start line for several writers), then
//     adds COUNT records (addKey, addMemo). Exits 0 when all are added.
//   table_writer churn TABLE FIRST READY_FD
//     Writes one byte to READY_FD once the table is open, then adds and modifies records
//     with the churn values from number FIRST on until it is killed.
//   table_writer stop TABLE CHANGE STOP_AT TORN
//     Makes the named change of the kill sweeps (tests/tables/SweepChanges.h) on the
//     table and kills itself with SIGKILL before its STOP_AT-th write (TORN 1: after
//     storing that write up to a page boundary). STOP_AT 0 makes the change whole and
//     prints the number of its writes on stdout.
//
// Opens and adds that meet another process's lock (LockConflict) are tried again after a
// short sleep: the layer itself does not wait for those locks. Any other failure ends the
// process with exit code 2 and the reason on stderr.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "SweepChanges.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/TableRegistry.h"
#include "tests/process/StopAtWrite.h"
#include "tests/process/WriterValues.h"

namespace {

using namespace veskaro;
using tables::Failure;
using tables::FieldArgs;
using tables::FieldValue;
using tables::TableRegistry;
using Clock = std::chrono::steady_clock;

// Far beyond what a test waits; ends a writer whose parent went away.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

[[noreturn]] void quit(const char* what) {
    const auto reason = tables::lastFailure();
    std::fprintf(stderr, "table_writer %d: %s failed: %d\n", int(::getpid()), what,
                 int(reason.code));
    std::exit(2);
}

// Tries op until it succeeds, sleeping briefly after each lock conflict.
template <typename Op>
void retryOnConflict(const char* what, Op op, uint64_t& conflicts) {
    const auto deadline = Clock::now() + kGiveUpAfter;
    while (!op()) {
        if (tables::lastFailure().code != Failure::LockConflict || Clock::now() > deadline) {
            quit(what);
        }
        ++conflicts;
        std::this_thread::sleep_for(std::chrono::microseconds(200 + conflicts % 7 * 150));
    }
}

int addAll(const char* table, int child, int count, int waitFd) {
    char byte;
    while (::read(waitFd, &byte, 1) > 0) {
    }
    ::close(waitFd);
    auto& reg = TableRegistry::process();
    uint64_t conflicts = 0;
    retryOnConflict(
        "open", [&] { return reg.open(table, "t") == 1; }, conflicts);
    for (int i = 0; i < count; ++i) {
        const FieldArgs values{FieldValue::text(process_tests::addKey(child, i)),
                               FieldValue::text(process_tests::addMemo(child, i))};
        retryOnConflict(
            "add", [&] { return reg.addRecord(values); }, conflicts);
    }
    std::fprintf(stderr, "table_writer child %d: %d added after %llu lock conflicts\n", child,
                 count, static_cast<unsigned long long>(conflicts));
    return 0;
}

int churn(const char* table, uint64_t first, int readyFd) {
    auto& reg = TableRegistry::process();
    uint64_t conflicts = 0;
    retryOnConflict(
        "open", [&] { return reg.open(table, "t") == 1; }, conflicts);
    const char ready = 1;
    if (::write(readyFd, &ready, 1) != 1) return 2;
    ::close(readyFd);

    const auto deadline = Clock::now() + kGiveUpAfter;
    uint64_t state = first * 0x9E3779B97F4A7C15ull + 1;
    for (uint64_t n = first; Clock::now() < deadline; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const FieldArgs values{FieldValue::text(process_tests::churnKey(n)),
                               FieldValue::text(process_tests::churnMemo(n))};
        const int32_t count = reg.recordCount();
        // Some adds, mostly rewrites: chains grow and shrink in place.
        if (count < 40 || (count < 1500 && (state >> 33) % 4 == 0)) {
            if (!reg.addRecord(values)) quit("add");
        } else {
            reg.goToFirst();
            const int32_t at = int32_t((state >> 40) % uint64_t(count));
            if (at > 0 && !reg.skip(at)) quit("skip");
            if (!reg.modifyRecord(values)) quit("modify");
        }
    }
    return 3;  // only the kill should end it
}

int stopAt(const char* table, const char* change, uint64_t stop, bool torn) {
    const tables::testing::SweepCase* c = tables::testing::sweepChange(change);
    if (!c) return 64;
    process_tests::StopAtWrite files(platform::nativeFileSystem(), stop, torn);
    TableRegistry reg(files, platform::systemClock());
    if (reg.open(table, "t") != 1) quit("open");
    for (const auto& step : c->steps) {
        if (!step(reg) && stop == 0) quit("change");
    }
    std::printf("%llu\n", static_cast<unsigned long long>(files.writes()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "add" && argc == 6) {
        return addAll(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    }
    if (mode == "stop" && argc == 6) {
        return stopAt(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10), argv[5][0] == '1');
    }
    if (mode == "churn" && argc == 5) {
        return churn(argv[2], std::strtoull(argv[3], nullptr, 10), std::atoi(argv[4]));
    }
    std::fprintf(stderr,
                 "usage: table_writer add TABLE CHILD COUNT WAIT_FD\n"
                 "       table_writer churn TABLE FIRST READY_FD\n"
                 "       table_writer stop TABLE CHANGE STOP_AT TORN\n");
    return 64;
}
