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

constexpr uint32_t kHeaderRetryMs = 2000;
// A find reads and locks its candidates in runs of about this many bytes.
constexpr uint64_t kFindRunBytes = 64 * 1024;

bool fail(Failure f) {
    setFailure(f);
    return false;
}

}  // namespace

TableRegistry::TableRegistry(platform::FileSystem& files, platform::Clock& clock)
    : files_(files), clock_(clock) {}

TableRegistry::~TableRegistry() = default;

TableRegistry& TableRegistry::process() {
    // Never destroyed: the process may end while a thread holds or waits for the turn,
    // and exit must not tear the registry down under it.
    static TableRegistry* registry = new TableRegistry(platform::nativeFileSystem(), platform::systemClock());
    return *registry;
}

RecordTable* TableRegistry::current() {
    return current_ ? tables_[*current_].get() : nullptr;
}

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

bool TableRegistry::select(std::string_view name) {
    if (name.empty()) return fail(Failure::TableNotOpen);
    using Key = const std::string& (*)(const RecordTable&);
    const Key keys[] = {
        [](const RecordTable& t) -> const std::string& { return t.alias; },
        [](const RecordTable& t) -> const std::string& { return t.title; },
        [](const RecordTable& t) -> const std::string& { return t.fullPath; },
    };
    for (Key key : keys) {
        for (size_t i = tables_.size(); i-- > 0;) {
            const std::string& k = key(*tables_[i]);
            if (!k.empty() && platform::equalsIgnoringCase(k, name)) {
                current_ = i;
                clearFailure();
                return true;
            }
        }
    }
    return fail(Failure::TableNotOpen);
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
    if (!t) return fail(Failure::NoCurrentTable);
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
    const int32_t start = std::max(saved, 0);
    std::optional<int32_t> found;
    std::vector<uint8_t> run;
    // Candidates are read in runs under one lock that covers each of their record
    // bytes; a run in which another process holds a record goes record by record.
    const int32_t perRun =
        int32_t(std::max<uint64_t>(1, kFindRunBytes / uint64_t(t->recordSize)));
    for (int32_t first = start; f == Failure::None && !found && first < count;) {
        const int32_t n = std::min(perRun, count - first);
        const uint64_t begin = t->recordOffset(first);
        const bool covered =
            n > 1 && t->locks().acquireCover(begin, t->recordOffset(first + n - 1) + 1) ==
                         Failure::None;
        const int32_t batch = covered ? n : 1;
        run.resize(size_t(batch) * size_t(t->recordSize));
        if (!covered) f = t->lockRecord(first);
        if (f != Failure::None) break;
        // Records that came back whole are offered before a short read ends the scan.
        const int64_t got = t->file().readAt(begin, run.data(), run.size());
        const int32_t whole = got < 0 ? 0 : int32_t(uint64_t(got) / uint64_t(t->recordSize));
        if (whole < batch) {
            f = got < 0 ? failureOf(t->file().error()) : Failure::RecordReadFailed;
        }
        for (int32_t i = 0; i < whole; ++i) {
            t->candidate = &run[size_t(i) * size_t(t->recordSize)];
            t->cursor = first + i;
            if (predicate()) {
                found = first + i;
                break;
            }
        }
        t->candidate = nullptr;
        if (covered) {
            t->locks().releaseCover();
        } else {
            t->unlockRecord(first);
        }
        first += batch;
    }
    t->candidate = nullptr;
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
            setFailure(got == 0 ? Failure::SeekFailed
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
    Failure f = t.memo->readChain(format::loadI32(bytes), chain);
    if (f != Failure::None) {
        setFailure(f == Failure::MemoAccessFailed ? f : Failure::MemoAccessFailed);
        return empty;
    }
    clearFailure();
    return decodeChain(field, chain);
}

int32_t TableRegistry::cursor() const { return current_ ? tables_[*current_]->cursor : 0; }

std::optional<int32_t> TableRegistry::readSerial() {
    RecordTable* t = current();
    if (!t) {
        setFailure(Failure::NoCurrentTable);
        return std::nullopt;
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
