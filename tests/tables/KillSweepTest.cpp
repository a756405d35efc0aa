// Every change the program makes to its tables, stopped at each of its writes in turn, and
// with each of its writes failing once.
#include <gtest/gtest.h>

#include "SweepChanges.h"

namespace veskaro::tables::testing {
namespace {

class KillSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(KillSweep, StoppedAtAnyWrite_NextOpenFindsTheChangeNotMadeOrMade) { sweepKills(GetParam()); }

TEST_P(KillSweep, AnyWriteFailingOnce_ChangeSaysWhyAndNextOpenFindsItNotMadeOrMade) {
    sweepFailures(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Changes, KillSweep, ::testing::ValuesIn(sweepChanges()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace veskaro::tables::testing
