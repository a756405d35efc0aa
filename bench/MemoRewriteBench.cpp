// Rewriting one record's 3-block memo (1400 bytes) with another 3-block value. The
// value alternates between two texts so that every iteration really changes the chain.
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <vector>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableFiles.h"

namespace veskaro::bench {

namespace {

constexpr int32_t kRecords = 1000;
constexpr size_t kValueBytes = 1400;

std::string longValue(int32_t seed) {
    std::string s;
    for (int32_t k = 0; s.size() < kValueBytes; ++k) s += replyBody(seed + k);
    if (s.size() != kValueBytes) die("reply bodies are not 200 bytes each");
    return s;
}

const std::string& value(int which) {
    static const std::string values[2] = {longValue(0), longValue(100)};
    return values[which];
}

// A note table whose record 0 holds a 1400-byte note, the rest ordinary notes.
const NoteSet& rewriteSet() {
    static const NoteSet set = [] {
        NoteSet s;
        s.table = tempDir() + "/rewrite.edb";
        s.memo = memoPathOf(s.table);
        s.db = tempDir() + "/rewrite.sqlite";
        s.count = kRecords;
        const Names& n = names();
        auto& fs = platform::nativeFileSystem();
        if (!tables::createTable(
                fs, s.table,
                {{n.wxid, tables::FieldKind::Text, 40}, {n.note, tables::FieldKind::Memo, 0}})) {
            die("createTable: " + failureText());
        }
        tables::TableRegistry reg(fs, platform::systemClock());
        if (reg.open(s.table, "mark") != 1) die("open: " + failureText());
        for (int32_t i = 0; i < kRecords; ++i) {
            auto note = tables::FieldValue::text(i == 0 ? value(1) : noteText(i));
            if (!reg.addRecord({tables::FieldValue::text(noteWxid(i)), note})) {
                die("addRecord: " + failureText());
            }
        }
        makeNoteDb(s.db, kRecords, false);
        SqliteDb db(s.db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), "UPDATE notes SET note = ? WHERE rowid = 1", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, value(1).data(), int(value(1).size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) die("sqlite update failed");
        sqlite3_finalize(st);
        return s;
    }();
    return set;
}

// Each benchmark changes its files, so each run starts from its own fresh copy.
NoteSet freshCopy(const char* variant) {
    const NoteSet& set = rewriteSet();
    NoteSet work = set;
    work.table = tempDir() + "/rewrite_" + variant + ".edb";
    work.memo = memoPathOf(work.table);
    work.db = tempDir() + "/rewrite_" + variant + ".sqlite";
    copyFile(set.table, work.table);
    copyFile(set.memo, work.memo);
    copyFile(set.db, work.db);
    return work;
}

void layer(benchmark::State& state) {
    const NoteSet work = freshCopy("tables");
    const Names& n = names();
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (reg.open(work.table, "mark") != 1) return state.SkipWithError(failureText().c_str());
    const auto before = reg.describe();
    const tables::FieldArgs args[2] = {{std::nullopt, tables::FieldValue::text(value(0))},
                                       {std::nullopt, tables::FieldValue::text(value(1))}};
    reg.goToFirst();
    int which = 0;
    for (auto _ : state) {
        if (!reg.modifyRecord(args[which])) {
            state.SkipWithError(("modifyRecord failed: " + failureText()).c_str());
            break;
        }
        which ^= 1;
    }
    const auto after = reg.describe();
    // A rewrite writes the new value beside the stored one before it frees that: the file
    // may hold one value's blocks more, never more than that.
    const int32_t valueBlocks = int32_t((kValueBytes + 499) / 500);
    if (reg.readField(n.note).asBytes() != value(which ^ 1) || !before || !after ||
        after->memo->blockCount > before->memo->blockCount + valueBlocks) {
        state.SkipWithError(
            ("rewrite left the wrong value or grew the file: " + failureText()).c_str());
    }
}

void sqliteWith(benchmark::State& state, bool sync) {
    const NoteSet work = freshCopy(sync ? "sqlite" : "sqlite_nosync");
    SqliteDb db(work.db);
    if (!sync) db.exec("PRAGMA synchronous=OFF");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "UPDATE notes SET note = ? WHERE rowid = 1", -1, &st, nullptr);
    int which = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, value(which).data(), int(kValueBytes), SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE || sqlite3_changes(db.handle()) != 1) {
            state.SkipWithError(sqlite3_errmsg(db.handle()));
            break;
        }
        which ^= 1;
    }
    sqlite3_finalize(st);
}

void sqlite(benchmark::State& state) { sqliteWith(state, true); }
void sqliteNoSync(benchmark::State& state) { sqliteWith(state, false); }

// The three block images of a value written over a chain, in chain order.
std::vector<std::vector<uint8_t>> blockImages(const std::string& v,
                                              const std::vector<int32_t>& chain) {
    std::vector<std::vector<uint8_t>> images;
    for (size_t k = 0; k < chain.size(); ++k) {
        std::vector<uint8_t> b(kBlockSize, 0);
        const size_t from = k * kBlockData;
        const size_t len = std::min<size_t>(kBlockData, v.size() - from);
        storeI32(b.data(), k ? chain[k - 1] : 0);
        storeI32(b.data() + 4, k + 1 < chain.size() ? chain[k + 1] : 0);
        storeI32(b.data() + 8, int32_t(len));
        std::memcpy(b.data() + 12, v.data() + from, len);
        images.push_back(std::move(b));
    }
    return images;
}

struct RawSetup {
    NoteSet work;
    Layout l;
    std::vector<int32_t> chain;
    std::vector<std::vector<uint8_t>> images[2];
};

RawSetup rawSetup(const char* variant) {
    RawSetup s{freshCopy(variant), {}, {}, {}};
    s.l = layoutOf(s.work.table);
    RawFile table(s.work.table), memo(s.work.memo);
    std::vector<uint8_t> rec(s.l.recordSize);
    table.readExact(s.l.dataStart, rec.data(), rec.size());
    uint8_t links[12];
    for (int32_t b = loadI32(rec.data() + s.l.offsets[1]); b > 0; b = loadI32(links + 4)) {
        s.chain.push_back(b);
        memo.readExact(uint64_t(b) * kBlockSize, links, sizeof links);
    }
    if (s.chain.size() != 3) die("the long note does not take 3 blocks");
    for (int k = 0; k < 2; ++k) s.images[k] = blockImages(value(k), s.chain);
    return s;
}

// Record under its lock; each block under its lock, its links read before it is written.
void rawPerRecord(benchmark::State& state) {
    RawSetup s = rawSetup("raw_per_record");
    RawFile table(s.work.table), memo(s.work.memo);
    std::vector<uint8_t> rec(s.l.recordSize);
    uint8_t links[12];
    int which = 0;
    for (auto _ : state) {
        const uint64_t at = s.l.dataStart;
        table.lockByte(at);
        table.readExact(at, rec.data(), rec.size());
        int32_t b = loadI32(rec.data() + s.l.offsets[1]);
        for (const auto& image : s.images[which]) {
            const uint64_t blockAt = uint64_t(b) * kBlockSize;
            memo.lockByte(blockAt);
            memo.readExact(blockAt, links, sizeof links);
            memo.writeExact(blockAt, image.data(), image.size());
            memo.unlockByte(blockAt);
            b = loadI32(links + 4);
        }
        table.writeExact(at + 4, rec.data() + 4, rec.size() - 4);
        table.unlockByte(at);
        which ^= 1;
    }
}

// No locks and no link reads: the chain's blocks are written from what setup learned.
void rawBulk(benchmark::State& state) {
    RawSetup s = rawSetup("raw_bulk");
    RawFile table(s.work.table), memo(s.work.memo);
    const bool contiguous = s.chain[1] == s.chain[0] + 1 && s.chain[2] == s.chain[1] + 1;
    std::vector<uint8_t> joined[2];
    for (int k = 0; k < 2; ++k) {
        for (const auto& image : s.images[k]) {
            joined[k].insert(joined[k].end(), image.begin(), image.end());
        }
    }
    std::vector<uint8_t> rec(s.l.recordSize);
    int which = 0;
    for (auto _ : state) {
        table.readExact(s.l.dataStart, rec.data(), rec.size());
        if (contiguous) {
            memo.writeExact(uint64_t(s.chain[0]) * kBlockSize, joined[which].data(),
                            joined[which].size());
        } else {
            for (size_t k = 0; k < s.chain.size(); ++k) {
                memo.writeExact(uint64_t(s.chain[k]) * kBlockSize, s.images[which][k].data(),
                                kBlockSize);
            }
        }
        table.writeExact(s.l.dataStart + 4, rec.data() + 4, rec.size() - 4);
        which ^= 1;
    }
}

const bool registered = [] {
    addBench("BM_MemoRewrite/Tables", layer, -1);
    addBench("BM_MemoRewrite/Sqlite", sqlite, -1);
    addBench("BM_MemoRewrite/SqliteNoSync", sqliteNoSync, -1);
    addBench("BM_MemoRewrite/RawPerRecord", rawPerRecord, -1);
    addBench("BM_MemoRewrite/RawBulk", rawBulk, -1);
    return true;
}();

}  // namespace

}  // namespace veskaro::bench
