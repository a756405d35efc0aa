// The table changes the program and the table tool make (note saves, reply edits,
// deletes and purges), each with the table it starts from, for the kill sweeps on the
// simulated disk and on real files.
#pragma once

#include <string_view>
#include <vector>

#include "KillSweep.h"

namespace veskaro::tables::testing {

std::vector<SweepCase> sweepChanges();
// One of them by name; null when there is none.
const SweepCase* sweepChange(std::string_view name);

}  // namespace veskaro::tables::testing
