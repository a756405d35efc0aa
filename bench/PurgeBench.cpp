// Purge of a note table in which every 10th record is marked deleted. Each iteration
// works on a fresh copy of the prepared files; only the purge itself is timed.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace veskaro::bench {

namespace {

using Clock = std::chrono::steady_clock;

int32_t keptOf(int32_t count) { return count - (count + 9) / 10; }

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct WorkFiles {
    std::string table, memo, db;
};

WorkFiles workFiles(const char* variant) {
    const std::string stem = tempDir() + "/purge_work_" + variant;
    return {stem + ".edb", stem + ".EDT", stem + ".sqlite"};
}

void freshTableCopy(const NoteSet& set, const WorkFiles& work) {
    copyFile(set.table, work.table);
    copyFile(set.memo, work.memo);
}

void layer(benchmark::State& state) {
    const NoteSet& set = purgeSet(int32_t(state.range(0)));
    const WorkFiles work = workFiles("tables");
    for (auto _ : state) {
        freshTableCopy(set, work);
        auto reg = std::make_unique<tables::TableRegistry>(platform::nativeFileSystem(),
                                                           platform::systemClock());
        if (reg->open(work.table, "mark") != 1) {
            state.SkipWithError(failureText().c_str());
            break;
        }
        const auto start = Clock::now();
        const bool ok = reg->purgeDeleted();
        state.SetIterationTime(seconds(start, Clock::now()));
        if (!ok || reg->recordCount() != keptOf(set.count)) {
            state.SkipWithError(("purge went wrong: " + failureText()).c_str());
            break;
        }
    }
}

void sqliteWith(benchmark::State& state, bool sync) {
    const NoteSet& set = purgeSet(int32_t(state.range(0)));
    const WorkFiles work = workFiles(sync ? "sqlite" : "sqlite_nosync");
    for (auto _ : state) {
        copyFile(set.db, work.db);
        SqliteDb db(work.db);
        if (!sync) db.exec("PRAGMA synchronous=OFF");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), "DELETE FROM notes WHERE deleted", -1, &st, nullptr);
        const auto start = Clock::now();
        const int rc = sqlite3_step(st);
        state.SetIterationTime(seconds(start, Clock::now()));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE || sqlite3_changes(db.handle()) != set.count - keptOf(set.count)) {
            state.SkipWithError("sqlite delete went wrong");
            break;
        }
    }
}

void sqlite(benchmark::State& state) { sqliteWith(state, true); }
void sqliteNoSync(benchmark::State& state) { sqliteWith(state, false); }

// The memo bookkeeping both raw variants share: freed blocks go on the free list head.
struct FreeList {
    uint8_t header[32];
    int32_t head() const { return loadI32(header + 24); }
    void push(int32_t block) {
        storeI32(header + 24, block);
        storeI32(header + 20, loadI32(header + 20) + 1);
    }
};

// Frees one chain block by block: read each block's links, write it back freed.
void freeChain(RawFile& memo, FreeList& list, int32_t first, bool withLocks) {
    uint8_t links[12];
    uint8_t freed[kBlockSize] = {};
    for (int32_t b = first; b > 0;) {
        const uint64_t at = uint64_t(b) * kBlockSize;
        if (withLocks) memo.lockByte(at);
        memo.readExact(at, links, sizeof links);
        const int32_t next = loadI32(links + 4);
        storeI32(freed + 4, list.head());
        memo.writeExact(at, freed, sizeof freed);
        if (withLocks) memo.unlockByte(at);
        list.push(b);
        b = next;
    }
}

void finish(RawFile& table, RawFile& memo, FreeList& list, const Layout& l, int32_t kept) {
    memo.writeExact(0, list.header, sizeof list.header);
    uint8_t count[4];
    storeI32(count, kept);
    table.writeExact(kHeaderLockOffset, count, sizeof count);
    if (::ftruncate(table.fd(), off_t(l.dataStart + uint64_t(kept) * l.recordSize)) != 0) {
        die("ftruncate failed");
    }
}

bool keptAsExpected(benchmark::State& state, const WorkFiles& work, const Layout& l,
                    int32_t count) {
    struct stat st {};
    ::stat(work.table.c_str(), &st);
    if (uint64_t(st.st_size) == l.dataStart + uint64_t(keptOf(count)) * l.recordSize) return true;
    state.SkipWithError("raw purge left the wrong length");
    return false;
}

// Record by record: lock, pread, (pwrite when it moves), unlock.
void rawPerRecord(benchmark::State& state) {
    const NoteSet& set = purgeSet(int32_t(state.range(0)));
    const Layout l = layoutOf(set.table);
    const WorkFiles work = workFiles("raw_per_record");
    std::vector<uint8_t> rec(l.recordSize);
    for (auto _ : state) {
        freshTableCopy(set, work);
        RawFile table(work.table), memo(work.memo);
        const auto start = Clock::now();
        table.lockByte(kHeaderLockOffset);
        memo.lockByte(0);
        FreeList list;
        memo.readExact(0, list.header, sizeof list.header);
        uint8_t counts[8];
        table.readExact(kHeaderLockOffset, counts, sizeof counts);
        const int32_t count = loadI32(counts);
        int32_t removed = 0;
        for (int32_t i = 0; i < count; ++i) {
            const uint64_t at = l.dataStart + uint64_t(i) * l.recordSize;
            table.lockByte(at);
            table.readExact(at, rec.data(), rec.size());
            if (loadI32(rec.data()) < 0) {
                freeChain(memo, list, loadI32(rec.data() + l.offsets[1]), true);
                ++removed;
            } else if (removed > 0) {
                table.writeExact(at - uint64_t(removed) * l.recordSize, rec.data(), rec.size());
            }
            table.unlockByte(at);
        }
        finish(table, memo, list, l, count - removed);
        memo.unlockByte(0);
        table.unlockByte(kHeaderLockOffset);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (!keptAsExpected(state, work, l, set.count)) break;
    }
}

// One pread of the data area, compaction in memory, one pwrite back; memo frees as above
// without locks.
void rawBulk(benchmark::State& state) {
    const NoteSet& set = purgeSet(int32_t(state.range(0)));
    const Layout l = layoutOf(set.table);
    const WorkFiles work = workFiles("raw_bulk");
    std::vector<uint8_t> data;
    for (auto _ : state) {
        freshTableCopy(set, work);
        RawFile table(work.table), memo(work.memo);
        const auto start = Clock::now();
        FreeList list;
        memo.readExact(0, list.header, sizeof list.header);
        uint8_t counts[8];
        table.readExact(kHeaderLockOffset, counts, sizeof counts);
        const int32_t count = loadI32(counts);
        data.resize(size_t(count) * l.recordSize);
        table.readExact(l.dataStart, data.data(), data.size());
        int32_t kept = 0, firstGap = -1;
        for (int32_t i = 0; i < count; ++i) {
            uint8_t* rec = data.data() + size_t(i) * l.recordSize;
            if (loadI32(rec) < 0) {
                freeChain(memo, list, loadI32(rec + l.offsets[1]), false);
                if (firstGap < 0) firstGap = kept;
                continue;
            }
            if (kept != i)
                std::memmove(data.data() + size_t(kept) * l.recordSize, rec, l.recordSize);
            ++kept;
        }
        if (firstGap >= 0) {
            const size_t from = size_t(firstGap) * l.recordSize;
            table.writeExact(l.dataStart + from, data.data() + from,
                             size_t(kept) * l.recordSize - from);
        }
        finish(table, memo, list, l, kept);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (!keptAsExpected(state, work, l, set.count)) break;
    }
}

const bool registered = [] {
    addBench("BM_Purge/Tables", layer, 100000)->UseManualTime();
    addBench("BM_Purge/Sqlite", sqlite, 100000)->UseManualTime();
    addBench("BM_Purge/SqliteNoSync", sqliteNoSync, 100000)->UseManualTime();
    addBench("BM_Purge/RawPerRecord", rawPerRecord, 100000)->UseManualTime();
    addBench("BM_Purge/RawBulk", rawBulk, 100000)->UseManualTime();
    return true;
}();

}  // namespace

}  // namespace veskaro::bench
