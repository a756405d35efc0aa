// The four operations that change a table: add, modify, delete and purge.
#include <algorithm>
#include <optional>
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

// Stores the given values into a record copy. A memo value goes into a new chain
// (noted in written, freed should the record write fail); the chain it replaces is noted
// in released and freed only once the record no longer names it. So the record's one
// write switches every memo field at once, and a process that dies before it leaves the
// record as it was, after it as it is meant to be.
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
        int32_t first = 0;
        Failure f = t.memo->writeNewChain(values[i]->asBytes(), first);
        if (f != Failure::None) return f;
        if (first != 0) written.push_back(first);
        if (const int32_t old = format::loadI32(bytes); old != 0) released.push_back(old);
        format::storeI32(bytes, first);
    }
    return Failure::None;
}

// The one memo field a modify gives, when it gives no other: a value that then fits the
// field's one-block chain is rewritten in that block, one write and no record write.
std::optional<size_t> soleMemoValue(const RecordTable& t, const FieldArgs& values) {
    std::optional<size_t> sole;
    const size_t n = std::min(values.size(), t.fields.size());
    for (size_t i = 0; i < n; ++i) {
        if (!values[i]) continue;
        if (!usesMemo(t.fields[i].kind) || sole) return std::nullopt;
        sole = i;
    }
    return sole;
}

// Writes the bytes of a record copy that differ from the record as read, as one write
// from the first changed byte to the last. The serial is never rewritten.
Failure writeChangedBytes(RecordTable& t, int32_t index, const std::vector<uint8_t>& before,
                          const std::vector<uint8_t>& after) {
    size_t from = format::kSerialSize, to = after.size();
    while (from < to && before[from] == after[from]) ++from;
    while (to > from && before[to - 1] == after[to - 1]) --to;
    if (from == to) return Failure::None;
    return t.file().writeAt(t.recordOffset(index) + from, after.data() + from, to - from)
               ? Failure::None
               : failureOf(t.file().error());
}

// Frees chains that no record names any more. A chain that cannot be freed (a damaged
// one) is left where it is; the next open takes back what nothing holds. A table without
// memo fields has no memo store and no chains.
void freeChains(RecordTable& t, const std::vector<int32_t>& chains) {
    if (t.memo && !chains.empty()) t.memo->freeChains(chains);
}

// The chains of released that no chain of kept starts with.
std::vector<int32_t> chainsNoneOf(std::vector<int32_t> released, const std::vector<int32_t>& kept) {
    if (released.empty()) return released;
    std::sort(released.begin(), released.end());
    std::vector<bool> named(released.size(), false);
    for (int32_t b : kept) {
        auto it = std::lower_bound(released.begin(), released.end(), b);
        if (it != released.end() && *it == b) named[size_t(it - released.begin())] = true;
    }
    std::vector<int32_t> free;
    for (size_t i = 0; i < released.size(); ++i) {
        if (!named[i]) free.push_back(released[i]);
    }
    return free;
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
    std::vector<uint8_t> before(size_t(t->recordSize));
    int64_t got = t->file().readAt(t->recordOffset(index), before.data(), before.size());
    if (got == 0) {
        f = Failure::NoCurrentRecord;
    } else if (got != int64_t(before.size())) {
        f = got < 0 ? failureOf(t->file().error()) : Failure::RecordReadFailed;
    }
    bool done = false;
    if (const auto sole = soleMemoValue(*t, values); f == Failure::None && sole && t->memo) {
        const int32_t first = format::loadI32(&before[size_t(t->fields[*sole].offset)]);
        if (first != 0) f = t->memo->rewriteSingleBlock(first, values[*sole]->asBytes(), done);
    }
    if (f == Failure::None && !done) {
        std::vector<uint8_t> after(before);
        std::vector<int32_t> written, released;
        f = storeValues(*t, values, after.data(), written, released);
        if (f == Failure::None) f = writeChangedBytes(*t, index, before, after);
        freeChains(*t, f == Failure::None ? released : written);
    }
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

// A purge moves the records it keeps forward in the file and writes the count last. A
// process that dies part-way leaves the records moved so far in front and the file as it
// was behind them: some records stored twice, both copies naming the same memo chains,
// which the next open tells by their serial and repairs (RecordRepair.h). Until then a
// chain that a kept record names is never freed, whichever other record names it too.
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
    // The chains of removed records are freed once the records are gone from the file,
    // and only those no kept record names.
    std::vector<int32_t> released;
    std::vector<int32_t> keptChains;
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
            noteRecordChains(*t, record, keptChains);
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
        // Records not yet walked stay where they are and stay counted. Behind the kept
        // ones, the records already moved forward are still in their old places: each
        // becomes a deleted record that names no chain, which the next purge removes.
        uint8_t serialBytes[format::kSerialSize];
        std::vector<uint8_t> tombstone(size_t(rs), 0);
        for (int32_t i = kept; i < read; ++i) {
            if (t->file().readAt(t->recordOffset(i), serialBytes, 4) != 4) continue;
            const int32_t serial = format::loadI32(serialBytes);
            if (serial <= 0) continue;
            format::storeI32(tombstone.data(), -serial);
            t->writeRecords(i, 1, tombstone.data());
        }
    } else if (f == Failure::None && kept != count) {
        f = t->writeCounts(kept, nextSerial);
        if (f == Failure::None && !t->file().truncate(t->recordOffset(kept))) {
            f = failureOf(t->file().error());
        }
        if (f == Failure::None) freeChains(*t, chainsNoneOf(std::move(released), keptChains));
    }
    t->cursor = 0;
    t->locks().releaseWholeFile();
    if (f != Failure::None) return fail(f);
    clearFailure();
    return true;
}

}  // namespace veskaro::tables
