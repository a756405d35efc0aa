// A change to a table, stopped at every one of its writes in turn as a killed process
// stops, and once more with that write cut short at a page boundary; after each stop a
// fresh process opens the table and finds the change not made or made, never in between.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/FieldValue.h"
#include "tables/TableFiles.h"
#include "tables/TableRegistry.h"

namespace veskaro::tables::testing {

// The table every sweep works on, on its simulated disk.
inline constexpr const char* kSweepTable = "/sim/sweep.edb";

struct SweepCase {
    std::string name;
    std::vector<FieldSpec> fields;
    // Fills the table before the change (its failures are the test's), on a registry
    // that has the table open and current.
    std::function<void(TableRegistry&)> prepare;
    // The change, step by step, on a registry that has the table open and current (or
    // not even open, with stepsOpenTheTable); each step's outcome is the change's own (a
    // stopped process fails its steps).
    std::vector<std::function<bool(TableRegistry&)>> steps;
    bool stepsOpenTheTable = false;
};

// A process that takes the table up after a stop (the change run again, say), on its own
// copy of what the stop left, at kSweepTable; its checks are its own.
using ResumeAfterStop = std::function<void(platform::FileSystem&, platform::Clock&)>;

// Runs the change once whole to learn its writes and what each step leaves; then, for
// every number of writes below that, stops it there (torn or not) on a fresh copy of the
// prepared files. After each stop the next open must succeed, the check find nothing, the
// live records (serial and every value, in order) be those before the change or after one
// of its steps, and an add and a find work; then resume, when given, runs. Failures are
// reported through GoogleTest.
void sweepKills(const SweepCase& c, const ResumeAfterStop& resume = {});

// The same change with each of its writes and cuts in turn failing once, as a disk error
// does, while the process goes on: a step that fails says the disk's reason, and what
// the change cleaned up after it (chains given back, places marked deleted) leaves the
// next open finding the change not made or made, never in between.
void sweepFailures(const SweepCase& c);

// A record as a change leaves it: its serial and every value.
struct LiveRecord {
    int32_t serial = 0;
    std::vector<FieldValue> values;
    friend bool operator==(const LiveRecord&, const LiveRecord&) = default;
};
using LiveRecords = std::vector<LiveRecord>;

// The records not marked deleted, in storage order; a value that cannot be read fails
// the test.
LiveRecords liveRecords(TableRegistry& reg, size_t fieldCount);

// What a process that opens the table at path next finds, after a stop: the open
// succeeds, the check finds nothing, the live records are one of allowed, and an add and
// a find work.
void checkNextOpen(platform::FileSystem& files, platform::Clock& clock, const std::string& path,
                   const SweepCase& c, const std::vector<LiveRecords>& allowed);

}  // namespace veskaro::tables::testing
