// The four operations that change a table: add, modify, delete and purge.
#include <algorithm>
#include <vector>

#include "tables/RecordTable.h"
#include "tables/TableRegistry.h"
#include "tables/ValueCodec.h"

namespace veskaro::tables {

namespace {

constexpr uint64_t kPurgeBufferBytes = 163840;

bool fail(Failure f) {
    setFailure(f);
    return false;
}

bool valuesFit(const RecordTable& t, const FieldArgs& values) {
    const size_t n = std::min(values.size(), t.fields.size());
    for (size_t i = 0; i < n; ++i) {
        if (values[i] && !fitsField(*values[i], t.fields[i])) return false;
    }
    return true;
}

// Stores the given values into a record copy. Memo values are written to their chains
// first. A chain that an empty value replaces is only noted in released: it is freed once
// the record no longer names it, so a process that dies in between leaves the record
// whole. Chains written for an add that then fails are noted in written.
Failure storeValues(RecordTable& t, const FieldArgs& values, uint8_t* record,
                    std::vector<int32_t>& written, std::vector<int32_t>& released) {
    const size_t n = std::min(values.size(), t.fields.size());
    for (size_t i = 0; i < n; ++i) {
        if (!values[i]) continue;
        const Field& field = t.fields[i];
        uint8_t* bytes = record + field.offset;
        if (!usesMemo(field.kind)) {
            encodeField(field, *values[i], bytes);
            continue;
        }
        if (!t.memo) return Failure::MemoAccessFailed;
        const int32_t old = format::loadI32(bytes);
        if (values[i]->asBytes().empty()) {
            if (old != 0) released.push_back(old);
            format::storeI32(bytes, 0);
            continue;
        }
        int32_t first = 0;
        Failure f = t.memo->writeChain(values[i]->asBytes(), old, first);
        if (f != Failure::None) return f;
        format::storeI32(bytes, first);
        written.push_back(first);
    }
    return Failure::None;
}

// Frees chains that no record names any more. A chain that cannot be freed (a damaged
// one) is left where it is; the next open takes back what nothing holds. A table without
// memo fields has no memo store and no chains.
void freeChains(RecordTable& t, const std::vector<int32_t>& chains) {
    if (t.memo && !chains.empty()) t.memo->freeChains(chains);
}

// The memo chains of a record that a purge removes.
void noteRecordChains(const RecordTable& t, const uint8_t* record, std::vector<int32_t>& chains) {
    if (!t.memo) return;
    for (const Field& field : t.fields) {
        if (!usesMemo(field.kind)) continue;
        int32_t first = format::loadI32(record + field.offset);
        if (first != 0) chains.push_back(first);
    }
}

}  // namespace

bool TableRegistry::addRecord(const FieldArgs& values) {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    if (!valuesFit(*t, values)) return fail(Failure::KindMismatch);

    Failure f = t->lockHeader();
    if (f != Failure::None) return fail(f);
    int32_t count = 0, nextSerial = 0;
    f = t->readCounts(count, nextSerial);
    count = std::max(count, 0);
    nextSerial = std::max(nextSerial, 1);
    // Neither number may wrap: a negative serial would mark the record deleted.
    if (f == Failure::None && (count == INT32_MAX || nextSerial == INT32_MAX)) f = Failure::Unknown;
    if (f == Failure::None) f = t->lockRecord(count);
    if (f != Failure::None) {
        t->unlockHeader();
        return fail(f);
    }

    std::vector<uint8_t> record(size_t(t->recordSize), 0);
    format::storeI32(record.data(), nextSerial);
    std::vector<int32_t> written, released;
    f = storeValues(*t, values, record.data(), written, released);
    if (f == Failure::None) f = t->writeRecords(count, 1, record.data());
    if (f == Failure::None) f = t->writeCounts(count + 1, nextSerial + 1);
    if (f == Failure::None) {
        t->cursor = count;
    } else {
        freeChains(*t, written);
    }
    t->unlockRecord(count);
    t->unlockHeader();
    if (f != Failure::None) return fail(f);
    clearFailure();
    return true;
}

bool TableRegistry::modifyRecord(const FieldArgs& values) {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    if (t->cursor < 0) return fail(Failure::NoCurrentRecord);
    if (!valuesFit(*t, values)) return fail(Failure::KindMismatch);

    const int32_t index = t->cursor;
    Failure f = t->lockRecord(index);
    if (f != Failure::None) return fail(f);
    std::vector<uint8_t> record(size_t(t->recordSize));
    int64_t got = t->file().readAt(t->recordOffset(index), record.data(), record.size());
    if (got == 0) {
        f = Failure::NoCurrentRecord;
    } else if (got != int64_t(record.size())) {
        f = got < 0 ? failureOf(t->file().error()) : Failure::RecordReadFailed;
    }
    std::vector<int32_t> written, released;
    if (f == Failure::None) f = storeValues(*t, values, record.data(), written, released);
    // The serial is never rewritten.
    if (f == Failure::None && !t->file().writeAt(t->recordOffset(index) + format::kSerialSize,
                                                 record.data() + format::kSerialSize,
                                                 record.size() - format::kSerialSize)) {
        f = failureOf(t->file().error());
    }
    if (f == Failure::None && !released.empty()) freeChains(*t, released);
    t->unlockRecord(index);
    if (f != Failure::None) return fail(f);
    clearFailure();
    return true;
}

bool TableRegistry::deleteRecord() {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    if (t->cursor < 0) return fail(Failure::NoCurrentRecord);
    const int32_t index = t->cursor;
    Failure f = t->lockRecord(index);
    if (f != Failure::None) return fail(f);
    uint8_t bytes[4];
    int64_t got = t->file().readAt(t->recordOffset(index), bytes, 4);
    if (got == 0) {
        f = Failure::NoCurrentRecord;
    } else if (got != 4) {
        f = got < 0 ? failureOf(t->file().error()) : Failure::RecordReadFailed;
    } else {
        int32_t serial = format::loadI32(bytes);
        if (serial > 0) {
            format::storeI32(bytes, -serial);
            if (!t->file().writeAt(t->recordOffset(index), bytes, 4)) {
                f = failureOf(t->file().error());
            }
        }
    }
    t->unlockRecord(index);
    if (f != Failure::None) return fail(f);
    clearFailure();
    return true;
}

bool TableRegistry::purgeDeleted() {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    Failure f = t->locks().acquireWholeFile();
    if (f != Failure::None) return fail(f);
    int32_t count = 0, nextSerial = 0;
    f = t->readCounts(count, nextSerial);
    count = std::max(count, 0);

    const uint64_t rs = uint64_t(t->recordSize);
    const int32_t perChunk = int32_t(std::max<uint64_t>(1, kPurgeBufferBytes / rs));
    std::vector<uint8_t> chunk(size_t(perChunk) * rs);
    // The chains of removed records are freed once the records are gone from the file.
    std::vector<int32_t> released;
    int32_t read = 0;  // next record to walk
    int32_t kept = 0;  // records kept so far, and where the next one goes
    for (; f == Failure::None && read < count;) {
        const int32_t n = std::min(perChunk, count - read);
        f = t->readRecords(read, n, chunk.data());
        if (f != Failure::None) break;
        int32_t keptHere = 0;
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* record = &chunk[size_t(i) * rs];
            if (format::loadI32(record) < 0) {
                noteRecordChains(*t, record, released);
                continue;
            }
            if (keptHere != i) std::copy_n(record, rs, &chunk[size_t(keptHere) * rs]);
            ++keptHere;
        }
        // Nothing is rewritten before the first removal.
        if (kept != read || keptHere != n) f = t->writeRecords(kept, keptHere, chunk.data());
        if (f != Failure::None) break;
        kept += keptHere;
        read += n;
    }
    if (f != Failure::None && kept != read) {
        // Records not yet walked stay where they are and stay counted; the slots that
        // were already copied forward become deleted records with no memo chains, which
        // the next purge removes.
        std::vector<uint8_t> tombstone(size_t(rs), 0);
        format::storeI32(tombstone.data(), -1);
        for (int32_t i = kept; i < read; ++i) t->writeRecords(i, 1, tombstone.data());
    } else if (f == Failure::None && kept != count) {
        f = t->writeCounts(kept, nextSerial);
        if (f == Failure::None && !t->file().truncate(t->recordOffset(kept))) {
            f = failureOf(t->file().error());
        }
        if (f == Failure::None) freeChains(*t, released);
    }
    t->cursor = 0;
    t->locks().releaseWholeFile();
    if (f != Failure::None) return fail(f);
    clearFailure();
    return true;
}

}  // namespace veskaro::tables
