// A whole-table find on the note table (the key is the last record's WXID), and the
// note lookup of the contact-notes feature: select, go to first, find, read the memo.
#include <sqlite3.h>

#include <vector>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace veskaro::bench {

namespace {

// Times the search through the registry; with lookup set, each iteration also selects the table
// first and reads the note afterwards. Opening the table and building the key happen before the
// loop, so neither is timed.
void layer(benchmark::State& state, bool lookup) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    const Names& n = names();
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (reg.open(set.table, "mark") != 1) return state.SkipWithError(failureText().c_str());
    const std::string& key = set.lastWxid;
    for (auto _ : state) {
        if (lookup) reg.select("mark");
        // The previous iteration left the position on the record it found, so each search has to
        // start by going back.
        reg.goToFirst();
        bool found = reg.find([&] {
            auto v = reg.readField(n.wxid);
            return v.asBytes() == key;
        });
        if (!found) {
            // SkipWithError only marks the run as failed; the break is what leaves the timing
            // loop.
            state.SkipWithError(("find found nothing: " + failureText()).c_str());
            break;
        }
        if (lookup) {
            // This reads from the record find stopped on, so nothing may move the position between
            // the two calls.
            auto note = reg.readField(n.note);
            if (note.asBytes() != set.lastNote) {
                state.SkipWithError(("wrong note: " + failureText()).c_str());
                break;
            }
            benchmark::DoNotOptimize(note);
        }
        benchmark::DoNotOptimize(found);
    }
}

// The statement is prepared once and reused, so the figures cover binding, stepping and resetting
// but not parsing the SQL.
void sqlite(benchmark::State& state, bool lookup) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    SqliteDb db(set.db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT note FROM notes WHERE wxid = ?", -1, &st,
                           nullptr) != SQLITE_OK) {
        return state.SkipWithError(sqlite3_errmsg(db.handle()));
    }
    const std::string& key = set.lastWxid;
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so key must
        // stay alive and unchanged while the statement runs.
        sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
        int rows = 0;
        std::string note;
        int rc;
        // Stepping on to SQLITE_DONE rather than stopping at the first row lets the check below
        // catch a duplicate wxid as rows == 2.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            if (lookup) {
                // The column's memory is valid only until the next step or reset, so the bytes are
                // copied out here.
                note.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                            size_t(sqlite3_column_bytes(st, 0)));
            }
        }
        // A statement that has been stepped must be reset before it can be bound again in the next
        // iteration.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE || rows != 1 || (lookup && note != set.lastNote)) {
            state.SkipWithError("sqlite lookup went wrong");
            break;
        }
        benchmark::DoNotOptimize(note);
    }
    sqlite3_finalize(st);
}

// The count is the first four of the eight bytes read at the offset that also serves as the
// header's lock byte.
int32_t readCount(RawFile& table) {
    uint8_t counts[8];
    table.readExact(kHeaderLockOffset, counts, sizeof counts);
    return loadI32(counts);
}

// Header lock held over the scan, one lock, pread and unlock per record.
void rawPerRecord(benchmark::State& state, bool lookup) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    const Layout l = layoutOf(set.table);
    RawFile table(set.table), memo(set.memo);
    std::vector<uint8_t> rec(l.recordSize);
    for (auto _ : state) {
        table.lockByte(kHeaderLockOffset);
        const int32_t count = readCount(table);
        int32_t found = -1;
        for (int32_t i = 0; i < count; ++i) {
            // Widening i first makes the multiplication 64-bit. With 100-byte records, record 3
            // would start 300 bytes after dataStart.
            const uint64_t at = l.dataStart + uint64_t(i) * l.recordSize;
            table.lockByte(at);
            table.readExact(at, rec.data(), rec.size());
            // rec is a private copy, so the comparison needs no lock.
            table.unlockByte(at);
            if (textFieldEquals(rec.data() + l.offsets[0], l.widths[0], set.lastWxid)) {
                found = i;
                break;
            }
        }
        table.unlockByte(kHeaderLockOffset);
        // The key is in the last record: with 100000 records found must be 99999, and a miss
        // leaves it at -1.
        if (found != count - 1) {
            state.SkipWithError("raw scan missed the key");
            break;
        }
        if (lookup) {
            // rec still holds the matching record because the loop stopped there; its second field
            // gives the start of the note's chain.
            std::string note = readChain(memo, loadI32(rec.data() + l.offsets[1]), true);
            if (note != set.lastNote) {
                state.SkipWithError("raw note is wrong");
                break;
            }
            benchmark::DoNotOptimize(note);
        }
    }
}

// One pread of the whole data area, then a memcmp scan in memory.
void rawBulk(benchmark::State& state, bool lookup) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    const Layout l = layoutOf(set.table);
    RawFile table(set.table), memo(set.memo);
    std::vector<uint8_t> data;
    for (auto _ : state) {
        const int32_t count = readCount(table);
        // While the count stays the same, only the first iteration allocates; later ones reuse the
        // buffer.
        data.resize(size_t(count) * l.recordSize);
        table.readExact(l.dataStart, data.data(), data.size());
        int32_t found = -1;
        for (int32_t i = 0; i < count; ++i) {
            if (textFieldEquals(data.data() + size_t(i) * l.recordSize + l.offsets[0], l.widths[0],
                                set.lastWxid)) {
                found = i;
                break;
            }
        }
        if (found != count - 1) {
            state.SkipWithError("raw scan missed the key");
            break;
        }
        if (lookup) {
            const uint8_t* rec = data.data() + size_t(found) * l.recordSize;
            std::string note = readChain(memo, loadI32(rec + l.offsets[1]), false);
            if (note != set.lastNote) {
                state.SkipWithError("raw note is wrong");
                break;
            }
            benchmark::DoNotOptimize(note);
        }
        // Makes the compiler assume memory is read here, so it cannot drop the writes to the
        // buffer.
        benchmark::ClobberMemory();
    }
}

// Binds the scan and its lookup flag at compile time, leaving a function that takes only the
// state.
template <void (*Fn)(benchmark::State&, bool), bool Lookup>
void run(benchmark::State& state) {
    Fn(state, Lookup);
}

// The constant exists for its initialiser, which registers the benchmarks during static
// initialisation.
const bool registered = [] {
    for (int64_t size : {10000, 100000}) {
        addBench("BM_Find/Tables", run<layer, false>, size);
        addBench("BM_Find/Sqlite", run<sqlite, false>, size);
        addBench("BM_Find/RawPerRecord", run<rawPerRecord, false>, size);
        addBench("BM_Find/RawBulk", run<rawBulk, false>, size);
    }
    addBench("BM_NoteLookup/Tables", run<layer, true>, 100000);
    addBench("BM_NoteLookup/Sqlite", run<sqlite, true>, 100000);
    addBench("BM_NoteLookup/RawPerRecord", run<rawPerRecord, true>, 100000);
    addBench("BM_NoteLookup/RawBulk", run<rawBulk, true>, 100000);
    return true;
}();

}  // namespace

}  // namespace veskaro::bench
