#include "tools/edbtool/ReplyImport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "tables/Failure.h"
#include "tools/edbtool/TableAccess.h"

namespace veskaro::edbtool {

using tables::TableRegistry;

namespace {

// The largest number any stored record carries, deleted ones included; -infinity when
// there is none.
std::optional<double> largestNumber(TableRegistry& tables, size_t numberField) {
    double largest = -std::numeric_limits<double>::infinity();
    bool readFailed = false;
    tables.goToFirst();
    const bool walked = tables.walk([&] {
        double number = tables.readFieldAt(numberField).asNumber();
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        if (!std::isnan(number)) largest = std::max(largest, number);
        return true;
    });
    if (!walked || readFailed) return std::nullopt;
    return largest;
}

}  // namespace

int ReplyImport::open(std::string_view utf8Path) {
    // Nothing is added yet, so any of these steps that a lock refused may simply run again.
    OpenedTable opened = openAndDescribeWaiting(tables_, run_, utf8Path, clock_);
    if (opened.code != kExitOk) return opened.code;
    info_ = std::move(opened.info);
    auto fields = replyFields(info_);
    if (!fields) return notAReplyTable(run_);
    fields_ = *fields;
    std::optional<double> largest;
    auto scan = [&] { return (largest = largestNumber(tables_, fields_.number)).has_value(); };
    if (!retryWhileLocked(clock_, kOpenWaitMs, scan)) return waitedTableFailure(run_, kOpenWaitMs);
    largest_ = *largest;
    count_ = info_.recordCount;
    return kExitOk;
}

int ReplyImport::add(const std::vector<CsvReply>& replies) {
    uint32_t sliceStarted = clock_.tickMs();
    for (size_t i = 0; i < replies.size(); ++i) {
        // One more than both the count and every stored number, so numbers keep rising.
        double number = std::max(static_cast<double>(count_), largest_) + 1;
        tables::FieldArgs values(info_.fields.size());
        values[fields_.number] = tables::FieldValue::real(number);
        values[fields_.category] = tables::FieldValue::text(replies[i].category);
        values[fields_.body] = tables::FieldValue::text(replies[i].body);
        // A failed add leaves nothing that counts (no record, no chain), so one that a
        // lock refused can be tried again without storing the reply twice.
        bool waited = false;
        if (!retryWhileLocked(
                clock_, kLockWaitMs, [&] { return tables_.addRecord(values); }, &waited)) {
            int code = waitedTableFailure(run_, kLockWaitMs);
            run_.err << "added " << i << " of " << replies.size() << " replies\n";
            return code;
        }
        largest_ = std::max(largest_, number);
        // The add left the cursor on the new record, the last one when it was stored.
        count_ = std::max(count_, tables_.cursor() + 1);
        // An add that had to wait has just left the table to the others.
        if (waited) {
            sliceStarted = clock_.tickMs();
        } else if (clock_.tickMs() - sliceStarted >= kShareSliceMs && i + 1 < replies.size()) {
            clock_.sleepMs(kSharePauseMs);
            sliceStarted = clock_.tickMs();
        }
    }
    return kExitOk;
}

}  // namespace veskaro::edbtool
