#include "tables/TableRegistry.h"

#include <algorithm>
#include <vector>

#include "platform/Cp936.h"
#include "tables/RecordTable.h"
#include "tables/TableNames.h"
#include "tables/TableOpen.h"
#include "tables/ValueCodec.h"

namespace veskaro::tables {

namespace {

using locking::kHeaderRetryMs;

// Finds and walks read and lock records in runs of about this many bytes.
constexpr uint64_t kRunBytes = 64 * 1024;

bool fail(Failure f) {
    setFailure(f);
    return false;
}

int32_t runLength(const RecordTable& t) {
    return int32_t(std::max<uint64_t>(1, kRunBytes / uint64_t(t.recordSize)));
}

// What a run holds locked while its records are read (and, in a find, tested).
enum class RunHold { Nothing, Cover, FirstRecord };

// Reads records [first, first + n) into run under locks that stay held until unlockRun:
// one lock over all of their record bytes, or, when another process holds one of them,
// the first record's lock alone, and then only that record is read. Records that came
// back whole stay in run even when the read then fails.
Failure lockAndReadRun(RecordTable& t, RecordRun& run, int32_t first, int32_t n, RunHold& hold) {
    hold = n > 1 && t.lockRecordRun(first, n) == Failure::None ? RunHold::Cover : RunHold::Nothing;
    const int32_t batch = hold == RunHold::Cover ? n : 1;
    uint8_t* into = run.start(first, batch, t.recordSize);
    if (hold == RunHold::Nothing) {
        if (Failure f = t.lockRecord(first); f != Failure::None) {
            run.keep(0);
            return f;
        }
        hold = RunHold::FirstRecord;
    }
    const size_t size = size_t(batch) * size_t(t.recordSize);
    const int64_t got = t.file().readAt(t.recordOffset(first), into, size);
    const int32_t whole = got < 0 ? 0 : int32_t(uint64_t(got) / uint64_t(t.recordSize));
    run.keep(whole);
    if (whole == batch) return Failure::None;
    return got < 0 ? failureOf(t.file().error()) : Failure::RecordReadFailed;
}

// The value of a memo field's chain from the field's bytes; inside a run, from the field
// as it stands in the file now.
Failure readChainOfRecord(RecordTable& t, const Field& field, const uint8_t* bytes,
                          std::string& chain) {
    int32_t first = format::loadI32(bytes);
    if (t.run) {
        uint8_t now[4];
        Failure f = t.lockRecord(t.cursor);
        if (f != Failure::None) return f;
        const int64_t got =
            t.file().readAt(t.recordOffset(t.cursor) + uint64_t(field.offset), now, 4);
        t.unlockRecord(t.cursor);
        if (got != 4) return got < 0 ? failureOf(t.file().error()) : Failure::FieldReadFailed;
        first = format::loadI32(now);
    }
    return t.memo->readChain(first, chain);
}

void unlockRun(RecordTable& t, const RecordRun& run, RunHold hold) {
    if (hold == RunHold::Cover) t.locks().releaseCover();
    if (hold == RunHold::FirstRecord) t.unlockRecord(run.first());
}

}  // namespace

TableRegistry::TableRegistry(platform::FileSystem& files, platform::Clock& clock)
    : files_(files), clock_(clock) {}

TableRegistry::~TableRegistry() = default;

TableRegistry& TableRegistry::process() {
    // Never destroyed: the process may end while a thread holds or waits for the turn,
    // and exit must not tear the registry down under it.
    static TableRegistry* registry =
        new TableRegistry(platform::nativeFileSystem(), platform::systemClock());
    return *registry;
}

RecordTable* TableRegistry::current() { return current_ ? tables_[*current_].get() : nullptr; }

int TableRegistry::open(std::string_view path, std::string_view alias) {
    auto refuse = [](Failure f) {
        setFailure(f);
        return 0;
    };
    if (path.empty()) return refuse(Failure::FileNotFound);
    std::string full = files_.fullPath(withDefaultExtension(path));
    if (full.empty()) return refuse(Failure::InvalidPath);
    for (const auto& t : tables_) {
        if (platform::equalsIgnoringCase(t->fullPath, full)) return refuse(Failure::AlreadyOpen);
    }
    if (!alias.empty() && !isValidAlias(alias)) return refuse(Failure::InvalidAlias);

    OpenedTable opened = openTableFiles(files_, clock_, full);
    if (!opened.table) return refuse(opened.failure);
    opened.table->title = fileTitle(full);
    opened.table->alias = std::string(alias);
    opened.table->cursor = 0;
    tables_.push_back(std::move(opened.table));
    current_ = tables_.size() - 1;
    clearFailure();
    return 1;
}

std::optional<size_t> TableRegistry::findOpen(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    using Key = const std::string& (*)(const RecordTable&);
    const Key keys[] = {
        [](const RecordTable& t) -> const std::string& { return t.alias; },
        [](const RecordTable& t) -> const std::string& { return t.title; },
        [](const RecordTable& t) -> const std::string& { return t.fullPath; },
    };
    for (Key key : keys) {
        for (size_t i = tables_.size(); i-- > 0;) {
            const std::string& k = key(*tables_[i]);
            if (!k.empty() && platform::equalsIgnoringCase(k, name)) return i;
        }
    }
    return std::nullopt;
}

bool TableRegistry::select(std::string_view name) {
    const std::optional<size_t> found = findOpen(name);
    if (!found) return fail(Failure::TableNotOpen);
    current_ = *found;
    clearFailure();
    return true;
}

void TableRegistry::goToFirst() {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoCurrentTable);
        return;
    }
    t->cursor = 0;
    clearFailure();
}

std::optional<int32_t> TableRegistry::countWithRetry(RecordTable& t) {
    Failure f = t.lockHeader(kHeaderRetryMs);
    if (f != Failure::None) {
        setFailure(f);
        return std::nullopt;
    }
    int32_t count = 0, nextSerial = 0;
    f = t.readCounts(count, nextSerial);
    t.unlockHeader();
    if (f != Failure::None) {
        setFailure(f);
        return std::nullopt;
    }
    return std::max(count, 0);
}

int32_t TableRegistry::recordCount() {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoCurrentTable);
        return 0;
    }
    auto count = countWithRetry(*t);
    if (!count) return 0;
    clearFailure();
    return *count;
}

bool TableRegistry::skip(int32_t step) {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    if (step == 0) {
        clearFailure();
        return true;
    }
    auto count = countWithRetry(*t);
    if (!count) return false;
    const int64_t target = int64_t(t->cursor) + step;
    if (step > 0) {
        if (*count == 0 || t->cursor >= *count) return fail(Failure::AfterLast);
        t->cursor = int32_t(std::min<int64_t>(*count, target));
    } else {
        if (*count == 0 || t->cursor < 0) return fail(Failure::BeforeFirst);
        t->cursor = int32_t(std::max<int64_t>(-1, target));
    }
    clearFailure();
    return true;
}

bool TableRegistry::isAfterLast() {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    auto count = countWithRetry(*t);
    if (!count) return true;
    clearFailure();
    return *count <= 0 || t->cursor >= *count;
}

bool TableRegistry::find(const std::function<bool()>& predicate) {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    Failure f = t->lockHeader();
    if (f != Failure::None) return fail(f);
    int32_t count = 0, nextSerial = 0;
    f = t->readCounts(count, nextSerial);

    const int32_t saved = t->cursor;
    std::optional<int32_t> found;
    RecordRun& run = t->runSpace;
    // The predicate runs while its record is locked: the run's locks stay held.
    for (int32_t first = std::max(saved, 0); f == Failure::None && !found && first < count;) {
        RunHold hold = RunHold::Nothing;
        f = lockAndReadRun(*t, run, first, std::min(runLength(*t), count - first), hold);
        t->run = &run;
        for (int32_t i = run.first(); i < run.first() + run.count(); ++i) {
            t->candidate = run.record(i);
            t->cursor = i;
            if (predicate()) {
                found = i;
                break;
            }
        }
        t->candidate = nullptr;
        t->run = nullptr;
        unlockRun(*t, run, hold);
        first = run.first() + run.count();
    }
    t->unlockHeader();
    if (found) {
        t->cursor = *found;
        clearFailure();
        return true;
    }
    t->cursor = saved;
    if (f != Failure::None) return fail(f);
    clearFailure();
    return false;
}

bool TableRegistry::walk(const std::function<bool()>& visit) {
    RecordTable* t = current();
    if (!t) return fail(Failure::NoCurrentTable);
    RecordRun& run = t->runSpace;
    for (int32_t first = std::max(t->cursor, 0);;) {
        // The header lock and the run's record locks are held together: every lock the
        // record-by-record steps would take in turn.
        Failure f = t->lockHeader(kHeaderRetryMs);
        if (f != Failure::None) {
            t->cursor = first;
            return fail(f);
        }
        int32_t count = 0, nextSerial = 0;
        f = t->readCounts(count, nextSerial);
        if (f != Failure::None || first >= count) {
            t->unlockHeader();
            t->cursor = f != Failure::None ? first : std::max(count, 0);
            if (f != Failure::None) return fail(f);
            clearFailure();
            return true;
        }
        RunHold hold = RunHold::Nothing;
        f = lockAndReadRun(*t, run, first, std::min(runLength(*t), count - first), hold);
        unlockRun(*t, run, hold);
        t->unlockHeader();
        // Records are offered with no lock held: each is a copy read under its lock.
        bool stopped = false;
        t->run = &run;
        for (int32_t i = run.first(); i < run.first() + run.count() && !stopped; ++i) {
            t->candidate = run.record(i);
            t->cursor = i;
            stopped = !visit();
        }
        t->candidate = nullptr;
        t->run = nullptr;
        // The failure reason stays as visit left it.
        if (stopped) return true;
        first = run.first() + run.count();
        if (f != Failure::None) {
            t->cursor = first;
            return fail(f);
        }
    }
}

FieldValue TableRegistry::readField(std::string_view name) {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoTableForField);
        return {};
    }
    auto index = t->fieldIndex(name);
    if (!index) {
        setFailure(Failure::NoSuchField);
        return {};
    }
    return readFieldOf(*t, *index);
}

FieldValue TableRegistry::readFieldAt(size_t fieldIndex) {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoTableForField);
        return {};
    }
    if (fieldIndex >= t->fields.size()) {
        setFailure(Failure::NoSuchField);
        return {};
    }
    return readFieldOf(*t, fieldIndex);
}

FieldValue TableRegistry::readFieldOf(RecordTable& t, size_t fieldIndex) {
    const Field& field = t.fields[fieldIndex];
    const FieldValue empty = FieldValue::emptyOf(valueKindOf(field.kind));
    uint8_t local[8];
    std::vector<uint8_t> wide;
    const uint8_t* bytes = nullptr;
    if (t.candidate) {
        bytes = t.candidate + field.offset;
    } else {
        if (t.cursor < 0) {
            setFailure(Failure::NoCurrentRecord);
            return empty;
        }
        uint8_t* into = local;
        if (size_t(field.width) > sizeof local) {
            wide.resize(size_t(field.width));
            into = wide.data();
        }
        Failure f = t.lockRecord(t.cursor);
        if (f != Failure::None) {
            setFailure(f);
            return empty;
        }
        int64_t got = t.file().readAt(t.recordOffset(t.cursor) + uint64_t(field.offset), into,
                                      size_t(field.width));
        t.unlockRecord(t.cursor);
        if (got != field.width) {
            // Nothing at all comes back only when the field lies past the end of the file.
            setFailure(got == 0  ? Failure::SeekFailed
                       : got < 0 ? failureOf(t.file().error())
                                 : Failure::FieldReadFailed);
            return empty;
        }
        bytes = into;
    }
    if (!usesMemo(field.kind)) {
        clearFailure();
        return decodeField(field, bytes);
    }
    if (!t.memo) {
        setFailure(Failure::FieldReadFailed);
        return empty;
    }
    std::string chain;
    bool fromRun = false;
    if (t.run) {
        // Each of a run's values is handed out once, moved rather than copied: a walk of
        // thousands of records would allocate each text twice. A field read again is read
        // from the file, as it stands now.
        ChainValue& read = t.run->chain(*t.memo, t.fields, fieldIndex, t.cursor);
        if (read.failure == Failure::None && !read.taken) {
            chain = std::move(read.value);
            read.taken = true;
            fromRun = true;
        }
    }
    Failure f = Failure::None;
    // A run's copy may be older than a chain another process rewrote since; the record is
    // read again before a failure is believed.
    if (!fromRun) f = readChainOfRecord(t, field, bytes, chain);
    if (f != Failure::None) {
        // Another process's lock is said as such; anything else is a chain that cannot be read.
        const bool locked = f == Failure::LockConflict || f == Failure::LockFailed;
        setFailure(locked ? f : Failure::MemoAccessFailed);
        return empty;
    }
    clearFailure();
    return decodeChain(field, std::move(chain));
}

int32_t TableRegistry::cursor() const { return current_ ? tables_[*current_]->cursor : 0; }

std::optional<int32_t> TableRegistry::readSerial() {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoCurrentTable);
        return std::nullopt;
    }
    if (t->candidate) {
        clearFailure();
        return format::loadI32(t->candidate);
    }
    if (t->cursor < 0) {
        setFailure(Failure::NoCurrentRecord);
        return std::nullopt;
    }
    uint8_t bytes[4];
    Failure f = t->lockRecord(t->cursor);
    if (f != Failure::None) {
        setFailure(f);
        return std::nullopt;
    }
    int64_t got = t->file().readAt(t->recordOffset(t->cursor), bytes, 4);
    t->unlockRecord(t->cursor);
    if (got != 4) {
        setFailure(got == 0 ? Failure::NoCurrentRecord : Failure::RecordReadFailed);
        return std::nullopt;
    }
    clearFailure();
    return format::loadI32(bytes);
}

std::optional<TableInfo> TableRegistry::describe() {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoCurrentTable);
        return std::nullopt;
    }
    Failure f = t->lockHeader();
    if (f != Failure::None) {
        setFailure(f);
        return std::nullopt;
    }
    TableInfo info;
    f = t->readCounts(info.recordCount, info.nextSerial);
    t->unlockHeader();
    if (f == Failure::None && t->memo) {
        MemoHeader memo;
        f = t->memo->readHeader(memo);
        info.memo = memo;
    }
    if (f != Failure::None) {
        setFailure(f);
        return std::nullopt;
    }
    info.version = t->version;
    info.recordSize = t->recordSize;
    info.fields = t->fields;
    clearFailure();
    return info;
}

}  // namespace veskaro::tables
