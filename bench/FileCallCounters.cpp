#include "FileCallCounters.h"

#include <string>

namespace veskaro::bench {

void reportFileCalls(benchmark::State& state, const FileCalls& used, double records,
                     std::chrono::nanoseconds roundTrip) {
    using benchmark::Counter;
    state.counters["calls"] = Counter(double(used.total()), Counter::kAvgIterations);
    if (roundTrip.count() > 0) {
        state.counters["trips_ms"] = Counter(double(used.total()) * double(roundTrip.count()) / 1e6,
                                             Counter::kAvgIterations);
    }
    if (records <= 0) return;
    state.counters["calls/rec"] = Counter(double(used.total()) / records, Counter::kAvgIterations);
    for (size_t i = 0; i < kFileCallKinds; ++i) {
        // Kinds an operation never uses would only widen the table.
        if (used.byKind[i] == 0) continue;
        state.counters[std::string(fileCallName(FileCall(i))) + "/rec"] =
            Counter(double(used.byKind[i]) / records, Counter::kAvgIterations);
    }
}

}  // namespace veskaro::bench
