#include "tables/CheckedReads.h"

#include "tables/Failure.h"

namespace veskaro::tables {

namespace {

bool failed() { return lastFailure().code != Failure::None; }

}  // namespace

Found findChecked(TableRegistry& tables, const std::function<Found()>& predicate) {
    Found stop = Found::No;
    FailureReason stopReason;
    const bool found = tables.find([&] {
        const Found verdict = predicate();
        if (verdict == Found::Yes) return true;
        if (verdict == Found::No) return false;
        // Ending the scan by "finding" this record; the caller hears why.
        stop = verdict;
        stopReason = lastFailure();
        return true;
    });
    if (stop != Found::No) {
        if (stopReason.code != Failure::None) setFailure(stopReason.code);
        return stop;
    }
    if (found) return Found::Yes;
    return failed() ? Found::Failed : Found::No;
}

std::optional<FieldValue> readFieldChecked(TableRegistry& tables, std::string_view name) {
    FieldValue value = tables.readField(name);
    if (failed()) return std::nullopt;
    return value;
}

Found walkChecked(TableRegistry& tables, const std::function<Found()>& visit) {
    Found stop = Found::Yes;
    FailureReason stopReason;
    const bool walked = tables.walk([&] {
        const Found verdict = visit();
        if (verdict == Found::Yes) return true;
        stop = verdict;
        stopReason = lastFailure();
        return false;
    });
    if (stop != Found::Yes) {
        if (stopReason.code != Failure::None) setFailure(stopReason.code);
        return stop;
    }
    return walked ? Found::Yes : Found::Failed;
}

}  // namespace veskaro::tables
