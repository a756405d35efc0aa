// Holding a lock through a caller's sequence, and the marks a cheap look for a change
// compares with.
#include <optional>
#include <string>

#include "tables/RecordTable.h"
#include "tables/TableRegistry.h"

namespace veskaro::tables {

namespace {

bool fail(Failure f) {
    setFailure(f);
    return false;
}

std::nullopt_t noMark(Failure f) {
    setFailure(f);
    return std::nullopt;
}

// The whole of a read of size bytes, else its reason; none at all is no record.
Failure readWhole(platform::File& file, uint64_t offset, std::string& into, Failure shortRead) {
    const int64_t got = file.readAt(offset, into.data(), into.size());
    if (got == int64_t(into.size())) return Failure::None;
    if (got < 0) return failureOf(file.error());
    return got == 0 && shortRead == Failure::RecordReadFailed ? Failure::NoCurrentRecord
                                                              : shortRead;
}

}  // namespace

bool TableRegistry::holding(Hold lock, const std::function<bool()>& sequence) {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    const int32_t index = t->cursor;
    if (lock == Hold::Record && index < 0) return fail(Failure::NoCurrentRecord);
    const Failure taken = lock == Hold::Header ? t->lockHeader() : t->lockRecord(index);
    if (taken != Failure::None) return fail(taken);
    const bool answer = sequence();
    const Failure reason = lastFailure().code;
    if (lock == Hold::Header) {
        t->unlockHeader();
    } else {
        t->unlockRecord(index);
    }
    setFailure(reason);
    return answer;
}

std::optional<TableRegistry::ChangeMark> TableRegistry::markOf(std::string_view name) {
    RecordTable* t = current();
    if (!t) return noMark(Failure::NoCurrentTable);
    const std::optional<size_t> index = t->fieldIndex(name);
    if (!index) return noMark(Failure::NoSuchField);
    if (t->cursor < 0) return noMark(Failure::NoCurrentRecord);
    const int32_t at = t->cursor;
    ChangeMark record{false, t->recordOffset(at), std::string(size_t(t->recordSize), '\0')};
    Failure f = t->lockRecord(at);
    if (f == Failure::None) {
        f = readWhole(t->file(), record.offset, record.bytes, Failure::RecordReadFailed);
        t->unlockRecord(at);
    }
    if (f != Failure::None) return noMark(f);
    const Field& field = t->fields[*index];
    const int32_t first =
        usesMemo(field.kind) ? format::loadI32(&record.bytes[size_t(field.offset)]) : 0;
    if (first <= 0 || !t->memo) {
        clearFailure();
        return record;
    }
    ChangeMark block{true, format::blockOffset(first), std::string(format::kBlockSize, '\0')};
    f = t->memo->locks().acquire(locking::blockByte(first));
    if (f == Failure::None) {
        f = readWhole(t->memo->file(), block.offset, block.bytes, Failure::MemoAccessFailed);
        t->memo->locks().release(locking::blockByte(first));
    }
    if (f != Failure::None) return noMark(f);
    clearFailure();
    return block;
}

std::optional<TableRegistry::ChangeMark> TableRegistry::countMark() {
    RecordTable* t = current();
    if (!t) return noMark(Failure::NoCurrentTable);
    ChangeMark mark{false, format::kCountOffset, std::string(8, '\0')};
    Failure f = t->lockHeader();
    if (f == Failure::None) {
        f = readWhole(t->file(), mark.offset, mark.bytes, Failure::CountReadFailed);
        t->unlockHeader();
    }
    if (f != Failure::None) return noMark(f);
    clearFailure();
    return mark;
}

std::optional<bool> TableRegistry::markMoved(const ChangeMark& mark) {
    RecordTable* t = current();
    if (!t) return noMark(Failure::NoCurrentTable);
    if (mark.inMemo && !t->memo) return true;
    platform::File& file = mark.inMemo ? t->memo->file() : t->file();
    std::string now(mark.bytes.size(), '\0');
    const int64_t got = file.readAt(mark.offset, now.data(), now.size());
    if (got < 0) return noMark(failureOf(file.error()));
    clearFailure();
    return got != int64_t(now.size()) || now != mark.bytes;
}

}  // namespace veskaro::tables
