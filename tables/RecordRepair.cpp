#include "tables/RecordRepair.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace veskaro::tables {

using namespace format;

namespace {

constexpr uint64_t kRecordRunBytes = 163840;

bool isTombstone(const RecordTable& t, const std::vector<uint8_t>& record) {
    if (loadI32(record.data()) >= 0) return false;
    for (const Field& field : t.fields) {
        if (usesMemo(field.kind) && loadI32(&record[size_t(field.offset)]) != 0) return false;
    }
    return true;
}

// Whether two copies hold the same record, the deleted mark aside: a later copy that a
// purge left behind, whether or not the first was deleted since.
bool sameRecord(const std::vector<uint8_t>& first, const std::vector<uint8_t>& later) {
    return serialMagnitude(loadI32(first.data())) == serialMagnitude(loadI32(later.data())) &&
           std::equal(first.begin() + kSerialSize, first.end(), later.begin() + kSerialSize);
}

// Whether first is later cut short at a page boundary inside it: the same bytes as
// later's up to the boundary, others behind it.
bool cutShort(uint64_t offset, const std::vector<uint8_t>& first,
              const std::vector<uint8_t>& later) {
    if (first == later) return false;
    for (uint64_t page = (offset / kTornWritePage + 1) * kTornWritePage;
         page < offset + first.size(); page += kTornWritePage) {
        const auto upTo = std::ptrdiff_t(page - offset);
        if (std::equal(first.begin(), first.begin() + upTo, later.begin())) return true;
    }
    return false;
}

void memoFirsts(const RecordTable& t, const uint8_t* record, std::vector<int32_t>& firsts,
                size_t at) {
    for (const Field& field : t.fields) {
        if (usesMemo(field.kind)) firsts[at++] = loadI32(record + field.offset);
    }
}

Failure readRecord(RecordTable& t, int32_t index, std::vector<uint8_t>& record) {
    record.resize(size_t(t.recordSize));
    return t.readRecords(index, 1, record.data());
}

}  // namespace

Failure repairTwiceStoredRecords(RecordTable& t, std::vector<int32_t>& firsts) {
    firsts.clear();
    int32_t count = 0, nextSerial = 0;
    if (Failure f = t.readCounts(count, nextSerial); f != Failure::None) return f;
    const size_t memoFields = size_t(std::count_if(
        t.fields.begin(), t.fields.end(), [](const Field& f) { return usesMemo(f.kind); }));
    firsts.assign(size_t(std::max(count, 0)) * memoFields, 0);

    const uint64_t rs = uint64_t(t.recordSize);
    const int32_t perRun = int32_t(std::max<uint64_t>(1, kRecordRunBytes / rs));
    std::vector<uint8_t> run(size_t(perRun) * rs);
    std::unordered_map<int64_t, int32_t> placeOf;    // serial magnitude -> first place
    std::vector<std::pair<int32_t, int32_t>> again;  // (first place, later place)
    for (int32_t from = 0; from < count; from += perRun) {
        const int32_t n = std::min(perRun, count - from);
        if (Failure f = t.readRecords(from, n, run.data()); f != Failure::None) return f;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* record = &run[size_t(i) * rs];
            const int32_t index = from + i;
            memoFirsts(t, record, firsts, size_t(index) * memoFields);
            const int32_t serial = loadI32(record);
            if (serial == 0) continue;
            auto [it, inserted] = placeOf.emplace(serialMagnitude(serial), index);
            if (!inserted) again.emplace_back(it->second, index);
        }
    }

    std::vector<uint8_t> first, later;
    int32_t checkedFirst = -1;  // the first copy already compared with its next one
    for (const auto& [place, laterPlace] : again) {
        if (Failure f = readRecord(t, laterPlace, later); f != Failure::None) return f;
        if (place != checkedFirst) {
            checkedFirst = place;
            if (Failure f = readRecord(t, place, first); f != Failure::None) return f;
            if (cutShort(t.recordOffset(place), first, later)) {
                if (Failure f = t.writeRecords(place, 1, later.data()); f != Failure::None)
                    return f;
                memoFirsts(t, later.data(), firsts, size_t(place) * memoFields);
                first = later;
            }
        }
        // Copies that differ otherwise were not left by a purge: both stay as they are.
        if (!sameRecord(first, later)) continue;
        std::fill_n(firsts.begin() + std::ptrdiff_t(size_t(laterPlace) * memoFields), memoFields,
                    0);
        if (isTombstone(t, later)) continue;
        std::vector<uint8_t> tombstone(size_t(rs), 0);
        storeI32(tombstone.data(), int32_t(-serialMagnitude(loadI32(later.data()))));
        if (Failure f = t.writeRecords(laterPlace, 1, tombstone.data()); f != Failure::None) {
            return f;
        }
    }
    return Failure::None;
}

}  // namespace veskaro::tables
