// The file calls an operation made, as benchmark counters beside its time.
#pragma once

#include <benchmark/benchmark.h>

#include "LatencyFiles.h"

namespace veskaro::bench {

// used: the calls of all iterations together. Sets "calls" (per iteration) and, when
// records > 0, "calls/rec" and per record by kind ("read/rec", "lock/rec", ...), where
// records is what one iteration went through.
void reportFileCalls(benchmark::State& state, const FileCalls& used, double records);

}  // namespace veskaro::bench
