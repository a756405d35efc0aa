#include "transfer/ReplyImport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "tables/Failure.h"

namespace veskaro::transfer {

using tables::TableRegistry;

namespace {

struct StoredReplies {
    double largest = -std::numeric_limits<double>::infinity();
    std::set<std::pair<std::string, std::string>> texts;
};

// A text read failed in a way that another try may get past, which the scan retries;
// any other failure is damage, which reads the same every time.
bool textReadRefused() { return tables::isLockRefusal(tables::lastFailure().code); }

// The largest number any stored record carries, deleted ones included (-infinity when
// there is none), and the texts of the replies not deleted, damaged ones left out.
// nullopt when the walk, a number or a serial could not be read, or a lock kept a text.
std::optional<StoredReplies> scanStored(TableRegistry& tables, const ReplyFields& fields) {
    StoredReplies stored;
    bool readFailed = false;
    tables.goToFirst();
    const bool walked = tables.walk([&] {
        double number = tables.readFieldAt(fields.number).asNumber();
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        if (!std::isnan(number)) stored.largest = std::max(stored.largest, number);
        std::optional<int32_t> serial = tables.readSerial();
        if (!serial) {
            readFailed = true;
            return false;
        }
        if (*serial < 0) return true;
        tables::FieldValue category = tables.readFieldAt(fields.category);
        if (layerFailed()) {
            readFailed = textReadRefused();
            return !readFailed;
        }
        tables::FieldValue body = tables.readFieldAt(fields.body);
        if (layerFailed()) {
            readFailed = textReadRefused();
            return !readFailed;
        }
        stored.texts.emplace(category.asBytes(), body.asBytes());
        return true;
    });
    if (!walked || readFailed) return std::nullopt;
    return stored;
}

}  // namespace

ReplyImport::ReplyImport(TableRegistry& tables, platform::Clock& clock, TableStep step)
    : tables_(tables), clock_(clock), step_(std::move(step)) {
    if (!step_) step_ = [](const std::function<bool()>& attempt) { return attempt(); };
}

bool ReplyImport::tryStep(uint32_t boundMs, const std::function<bool()>& attempt, bool* waited) {
    return retryWhileLocked(
        clock_, boundMs, [&] { return step_(attempt); }, waited);
}

TableTrouble ReplyImport::open(std::string_view path) {
    // Nothing is added yet, so any of these steps that a lock refused may simply run again.
    if (!tryStep(kOpenWaitMs, [&] { return tables_.open(path, "") == 1; })) {
        return troubleAfterWait(kOpenWaitMs);
    }
    return begin();
}

TableTrouble ReplyImport::begin() {
    std::optional<tables::TableInfo> info;
    if (!tryStep(kOpenWaitMs, [&] { return (info = tables_.describe()).has_value(); })) {
        return troubleAfterWait(kOpenWaitMs);
    }
    info_ = std::move(*info);
    auto fields = replyFields(info_);
    if (!fields) {
        TableTrouble trouble;
        trouble.notAReplyTable = true;
        return trouble;
    }
    fields_ = *fields;
    std::optional<StoredReplies> stored;
    auto scan = [&] { return (stored = scanStored(tables_, fields_)).has_value(); };
    if (!tryStep(kOpenWaitMs, scan)) return troubleAfterWait(kOpenWaitMs);
    largest_ = stored->largest;
    known_ = std::move(stored->texts);
    count_ = info_.recordCount;
    return {};
}

TableTrouble ReplyImport::add(const std::vector<CsvReply>& csvReplies) {
    std::vector<CsvReply> replies;
    for (const CsvReply& reply : csvReplies) {
        if (known_.emplace(reply.category, reply.body).second) {
            replies.push_back(reply);
        } else {
            ++skipped_;
        }
    }
    added_ = 0;
    toAdd_ = replies.size();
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
        auto addOne = [&] {
            if (!tables_.addRecord(values)) return false;
            // The add left the cursor on the new record, the last one when it was stored.
            count_ = std::max(count_, tables_.cursor() + 1);
            return true;
        };
        if (!tryStep(kLockWaitMs, addOne, &waited)) return troubleAfterWait(kLockWaitMs);
        ++added_;
        largest_ = std::max(largest_, number);
        // An add that had to wait has just left the table to the others.
        if (waited) {
            sliceStarted = clock_.tickMs();
        } else if (clock_.tickMs() - sliceStarted >= kShareSliceMs && i + 1 < replies.size()) {
            clock_.sleepMs(kSharePauseMs);
            sliceStarted = clock_.tickMs();
        }
    }
    return {};
}

}  // namespace veskaro::transfer
