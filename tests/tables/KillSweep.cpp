#include "KillSweep.h"

#include <gtest/gtest.h>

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

struct Files {
    Bytes table;
    std::optional<Bytes> memo;
};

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
    Files take() const { return {*disk.read(kTable), disk.read(memoPathOf(kTable))}; }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
};

}  // namespace

Live liveRecords(TableRegistry& reg, size_t fieldCount) {
    Live live;
    reg.goToFirst();
    while (!reg.isAfterLast()) {
        const std::optional<int32_t> serial = reg.readSerial();
        EXPECT_TRUE(serial.has_value()) << "record " << reg.cursor();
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

void checkNextOpen(platform::FileSystem& files, platform::Clock& clock, const std::string& path,
                   const SweepCase& c, const std::vector<LiveRecords>& allowed) {
    TableRegistry reg(files, clock);
    ASSERT_EQ(reg.open(path, "t"), 1) << int(lastFailure().code);
    EXPECT_EQ(checkTable(files, path), std::vector<std::string>{});
    const Live live = liveRecords(reg, c.fields.size());
    bool known = false;
    for (const Live& state : allowed) known = known || live == state;
    EXPECT_TRUE(known) << "live records: " << describe(live)
                       << "\nbefore: " << describe(allowed.front())
                       << "\nafter: " << describe(allowed.back());

    // The table takes more work: an add, and a find of what it added.
    const FieldArgs values = freshValues(c.fields);
    ASSERT_TRUE(reg.addRecord(values)) << int(lastFailure().code);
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
    Run next;
    next.put(left);
    checkNextOpen(next.files, next.clock, kTable, c, allowed);
}

}  // namespace

void sweepKills(const SweepCase& c, const ResumeAfterStop& resume) {
    SCOPED_TRACE(c.name);
    Files prepared;
    {
        Run run;
        ASSERT_TRUE(createTable(run.files, kTable, c.fields));
        TableRegistry reg(run.files, run.clock);
        ASSERT_EQ(reg.open(kTable, "t"), 1);
        c.prepare(reg);
        if (::testing::Test::HasFatalFailure()) return;
        prepared = run.take();
    }

    // The whole change: its writes, and the live records before it and after each step.
    std::vector<Live> allowed;
    uint64_t writes = 0;
    {
        Run run;
        run.put(prepared);
        {
            TableRegistry before(run.files, run.clock);
            ASSERT_EQ(before.open(kTable, "t"), 1);
            allowed.push_back(liveRecords(before, c.fields.size()));
        }
        TableRegistry reg(run.files, run.clock);
        if (!c.stepsOpenTheTable) {
            ASSERT_EQ(reg.open(kTable, "t"), 1);
        }
        run.disk.resetCalls();
        for (const auto& step : c.steps) {
            ASSERT_TRUE(step(reg)) << "the change fails on its own: " << int(lastFailure().code);
            const uint64_t stepWrites = run.disk.changes();
            allowed.push_back(liveRecords(reg, c.fields.size()));
            run.disk.resetCalls();
            writes += stepWrites;
        }
    }
    ASSERT_GT(writes, 0u);

    for (uint64_t k = 0; k < writes; ++k) {
        for (bool torn : {false, true}) {
            Files left;
            {
                Run run;
                run.put(prepared);
                TableRegistry reg(run.files, run.clock);
                if (!c.stepsOpenTheTable) {
                    ASSERT_EQ(reg.open(kTable, "t"), 1);
                }
                run.disk.haltAfter(k, torn);
                for (const auto& step : c.steps) step(reg);
                run.disk.clearFaults();
                left = run.take();
            }  // the stopped process is gone, and with it its locks
            const std::string where = "stopped before write " + std::to_string(k + 1) + " of " +
                                      std::to_string(writes) + (torn ? ", that write torn" : "");
            checkAfterStop(left, c, allowed, where);
            if (::testing::Test::HasFatalFailure()) return;
            if (resume) {
                SCOPED_TRACE(where + ", then taken up again");
                Run next;
                next.put(left);
                resume(next.files, next.clock);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace veskaro::tables::testing
