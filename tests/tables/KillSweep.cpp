/*
 * Runs a table change again and again, stopping or failing it at a different disk call each time,
 * and checks what the next process to open the table finds. runWhole first carries the change out
 * undisturbed, collecting the live records before it and after each step as the allowed states,
 * and counting its disk calls. sweepKills and sweepFailures then go through those counts;
 * runFaulted repeats the change on a fresh copy of the prepared files with one fault set. The
 * files it leaves go onto a new disk, where checkNextOpen must find one of the allowed states.
 */
#include "KillSweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

#include "TableTestSupport.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/Failure.h"
#include "tables/TableNames.h"

namespace veskaro::tables::testing {

namespace {

constexpr const char* kTable = kSweepTable;

using Live = LiveRecords;
using Record = LiveRecord;

// The files' bytes as a copy, independent of any disk, so one prepared state can start many runs.
// memo is empty when the table has no memo file.
struct Files {
    Bytes table;
    std::optional<Bytes> memo;
};

// Text for a failed check. Bytes are shown as their length and first six characters, so a 700-byte
// memo of Z reads 700:ZZZZZZ.
std::string describe(const Live& live) {
    std::ostringstream out;
    for (const Record& r : live) {
        out << "#" << r.serial << "(";
        for (const FieldValue& v : r.values) {
            if (v.isNumeric()) {
                out << v.asNumber();
            } else {
                out << v.asBytes().size() << ":" << v.asBytes().substr(0, 6);
            }
            out << " ";
        }
        out << ") ";
    }
    return out.str();
}

// A disk of its own for one run, with the suite's lock rules.
struct Run {
    Run() {
        disk.setMandatoryLocks(true);
        disk.setLockRules(lockRulesUnderTest());
    }
    void put(const Files& f) {
        disk.write(kTable, f.table);
        if (f.memo) disk.write(memoPathOf(kTable), *f.memo);
    }
    // The table file must exist; a missing memo file is carried over as an empty optional.
    Files take() const { return {*disk.read(kTable), disk.read(memoPathOf(kTable))}; }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
};

}  // namespace

// Walks the table from its first record and leaves the cursor where the walk ended. Records whose
// serial is not positive are passed over, so callers compare only live ones.
Live liveRecords(TableRegistry& reg, size_t fieldCount) {
    Live live;
    reg.goToFirst();
    while (!reg.isAfterLast()) {
        const std::optional<int32_t> serial = reg.readSerial();
        EXPECT_TRUE(serial.has_value()) << "record " << reg.cursor();
        // An unreadable serial ends the walk with what was gathered so far; the failed expectation
        // above already marks the test.
        if (!serial) break;
        if (*serial > 0) {
            Record r{*serial, {}};
            for (size_t i = 0; i < fieldCount; ++i) {
                r.values.push_back(reg.readFieldAt(i));
                EXPECT_EQ(lastFailure().code, Failure::None)
                    << "record " << reg.cursor() << " field " << i;
            }
            live.push_back(std::move(r));
        }
        if (!reg.skip()) break;
    }
    return live;
}

namespace {

// One value for each field in order, as addRecord takes them. The memo is 700 bytes long so that
// the add has to find room for a sizeable value in the memo file too.
FieldArgs freshValues(const std::vector<FieldSpec>& fields) {
    FieldArgs values;
    for (const FieldSpec& f : fields) {
        if (f.kind == FieldKind::Memo) {
            values.push_back(FieldValue::text(std::string(700, 'Z')));
        } else if (f.kind == FieldKind::Text) {
            values.push_back(FieldValue::text("fresh"));
        } else {
            values.push_back(FieldValue::real(4242));
        }
    }
    return values;
}

}  // namespace

// allowed must not be empty, and its first and last entries are printed as before and after. The
// table is changed by the add at the end, so a caller that needs the files as they were must keep
// its own copy.
void checkNextOpen(platform::FileSystem& files, platform::Clock& clock, const std::string& path,
                   const SweepCase& c, const std::vector<LiveRecords>& allowed) {
    TableRegistry reg(files, clock);
    // Opening comes before checkTable because the open may repair what the stopped change left;
    // the files have to be consistent after it, not before.
    ASSERT_EQ(reg.open(path, "t"), 1) << int(lastFailure().code);
    EXPECT_EQ(checkTable(files, path), std::vector<std::string>{});
    const Live live = liveRecords(reg, c.fields.size());
    bool known = false;
    // Any state between two steps will do, but a mixture of two states matches none and fails.
    for (const Live& state : allowed) known = known || live == state;
    EXPECT_TRUE(known) << "live records: " << describe(live)
                       << "\nbefore: " << describe(allowed.front())
                       << "\nafter: " << describe(allowed.back());

    // The table takes more work: an add, and a find of what it added.
    const FieldArgs values = freshValues(c.fields);
    ASSERT_TRUE(reg.addRecord(values)) << int(lastFailure().code);
    // The add leaves the cursor on the new record, so this is the serial the find below looks for.
    const std::optional<int32_t> added = reg.readSerial();
    ASSERT_TRUE(added.has_value());
    reg.goToFirst();
    ASSERT_TRUE(reg.find([&] { return reg.readSerial() == added; }));
    EXPECT_EQ(reg.readFieldAt(0), *values[0]);
    EXPECT_EQ(checkTable(files, path), std::vector<std::string>{});
}

namespace {

// What a process that opens the table next finds; where tells which stop left it.
void checkAfterStop(const Files& left, const SweepCase& c, const std::vector<Live>& allowed,
                    const std::string& where) {
    SCOPED_TRACE(where);
    // A disk of its own, without the locks or faults of the run that was stopped.
    Run next;
    next.put(left);
    checkNextOpen(next.files, next.clock, kTable, c, allowed);
}

// The table as prepared for the change.
void prepareFiles(const SweepCase& c, Files& prepared) {
    Run run;
    ASSERT_TRUE(createTable(run.files, kTable, c.fields));
    TableRegistry reg(run.files, run.clock);
    ASSERT_EQ(reg.open(kTable, "t"), 1);
    c.prepare(reg);
    // A fatal failure only leaves the function it occurs in, so after each helper the caller has
    // to ask and leave as well. Here prepared then stays empty.
    if (::testing::Test::HasFatalFailure()) return;
    prepared = run.take();
}

// The whole change on the prepared table: the live records before it and after each
// step, and how many calls of each kind it makes.
struct WholeChange {
    Files prepared;
    std::vector<Live> allowed;
    uint64_t changes = 0;  // writes, cuts and replaces
    uint64_t writes = 0;
    uint64_t cuts = 0;
};

void runWhole(const SweepCase& c, WholeChange& whole) {
    prepareFiles(c, whole.prepared);
    if (::testing::Test::HasFatalFailure()) return;
    Run run;
    run.put(whole.prepared);
    {
        // This registry is gone before the change starts, so its open table and locks cannot get
        // in the way.
        TableRegistry before(run.files, run.clock);
        ASSERT_EQ(before.open(kTable, "t"), 1);
        whole.allowed.push_back(liveRecords(before, c.fields.size()));
    }
    TableRegistry reg(run.files, run.clock);
    // Steps that open the table themselves must start from a registry without it; the others find
    // it open.
    if (!c.stepsOpenTheTable) {
        ASSERT_EQ(reg.open(kTable, "t"), 1);
    }
    // Calls made by the open are not counted, in step with runFaulted, which arms its fault only
    // after the same open.
    run.disk.resetCalls();
    for (const auto& step : c.steps) {
        ASSERT_TRUE(step(reg)) << "the change fails on its own: " << int(lastFailure().code);
        whole.changes += run.disk.changes();
        whole.writes += run.disk.calls(platform::SimCall::Write);
        whole.cuts += run.disk.calls(platform::SimCall::Truncate);
        whole.allowed.push_back(liveRecords(reg, c.fields.size()));
        // Reading the live records is not part of the change, so whatever it called is dropped
        // before the next step is counted.
        run.disk.resetCalls();
    }
}

// The change on a fresh copy of the prepared files, the disk's fault set by arm; what it
// leaves once its process is gone, and with it its locks. With failedStep, a step that
// fails is told to it and the change goes no further, as its caller would.
void runFaulted(const SweepCase& c, const Files& prepared,
                const std::function<void(platform::SimDisk&)>& arm,
                const std::function<void()>& failedStep, Files& left) {
    Run run;
    run.put(prepared);
    {
        // The registry lives in this block so that it is destroyed, and its locks with it, before
        // the files are taken.
        TableRegistry reg(run.files, run.clock);
        if (!c.stepsOpenTheTable) {
            ASSERT_EQ(reg.open(kTable, "t"), 1);
        }
        arm(run.disk);
        for (const auto& step : c.steps) {
            // Without failedStep the remaining steps still run after a failure, which changes
            // nothing on a disk that has halted.
            if (!step(reg) && failedStep) {
                failedStep();
                break;
            }
        }
        // The fault ends before the registry is destroyed, so closing the table is not hit by it.
        run.disk.clearFaults();
    }
    left = run.take();
}

}  // namespace

// Stops the change before each of its writes, cuts and replaces, once cleanly and once with that
// call half done. Three such calls give k = 0, 1 and 2, and so six runs.
void sweepKills(const SweepCase& c, const ResumeAfterStop& resume) {
    SCOPED_TRACE(c.name);
    WholeChange whole;
    runWhole(c, whole);
    if (::testing::Test::HasFatalFailure()) return;
    const uint64_t writes = whole.changes;
    // A change that touches nothing would leave the loop empty and pass without a check.
    ASSERT_GT(writes, 0u);

    for (uint64_t k = 0; k < writes; ++k) {
        for (bool torn : {false, true}) {
            Files left;
            runFaulted(
                c, whole.prepared, [&](platform::SimDisk& disk) { disk.haltAfter(k, torn); }, {},
                left);
            if (::testing::Test::HasFatalFailure()) return;
            const std::string where = "stopped before write " + std::to_string(k + 1) + " of " +
                                      std::to_string(writes) + (torn ? ", that write torn" : "");
            checkAfterStop(left, c, whole.allowed, where);
            if (::testing::Test::HasFatalFailure()) return;
            if (resume) {
                SCOPED_TRACE(where + ", then taken up again");
                Run next;
                // Starts from the stopped files again, since the check above worked on its own
                // disk and added a record there.
                next.put(left);
                resume(next.files, next.clock);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Unlike sweepKills, the process lives on: one call fails once, and the step that fails must
// report the device's reason. Five writes and one cut give six runs; a change without cuts skips
// the second kind.
void sweepFailures(const SweepCase& c) {
    SCOPED_TRACE(c.name);
    WholeChange whole;
    runWhole(c, whole);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_GT(whole.writes, 0u);

    using platform::SimCall;
    for (const auto& [call, count] :
         {std::pair{SimCall::Write, whole.writes}, std::pair{SimCall::Truncate, whole.cuts}}) {
        for (uint32_t nth = 1; nth <= count; ++nth) {
            const std::string where = std::string(call == SimCall::Write ? "write " : "cut ") +
                                      std::to_string(nth) + " failing once";
            SCOPED_TRACE(where);
            Files left;
            runFaulted(
                c, whole.prepared,
                [&](platform::SimDisk& disk) {
                    disk.fail(call, nth, platform::FileError::HardwareFault);
                },
                [] { EXPECT_EQ(lastFailure().code, Failure::HardwareFault); }, left);
            if (::testing::Test::HasFatalFailure()) return;
            // A failed step ends the change, so the files must hold the state before it or after
            // it, just as after a kill.
            checkAfterStop(left, c, whole.allowed, where);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace veskaro::tables::testing
