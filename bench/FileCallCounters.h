// The file calls an operation made, as benchmark counters beside its time.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "LatencyFiles.h"

namespace veskaro::bench {

// used: the calls of all iterations together. Sets "calls" (per iteration) and, when
// records > 0, "calls/rec" and per record by kind ("read/rec", "lock/rec", ...), where
// records is what one iteration went through. With a round trip, also "trips_ms": the
// part of the time the round trips alone take, which a busy machine cannot stretch.
void reportFileCalls(benchmark::State& state, const FileCalls& used, double records,
                     std::chrono::nanoseconds roundTrip = std::chrono::nanoseconds(0));

}  // namespace veskaro::bench
