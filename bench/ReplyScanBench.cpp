// The reply list's load: every reply's 编号, 分类 and 正文. The layer's
// pass also counts the file calls it makes, which on a share are round trips.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "FileCallCounters.h"
#include "LatencyFiles.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace veskaro::bench {

namespace {

// What a correct scan adds up to: the sum of the numbers and the text bytes read.
struct Totals {
    double numbers = 0;
    size_t bytes = 0;
    bool operator==(const Totals&) const = default;
};

Totals expectedTotals(int32_t count) {
    Totals t;
    for (int32_t i = 0; i < count; ++i) {
        t.numbers += double(i + 1);
        t.bytes += replyCategory(i).size() + replyBody(i).size();
    }
    return t;
}

bool checkTotals(benchmark::State& state, const Totals& got, const Totals& want) {
    if (got == want) return true;
    state.SkipWithError(("scan totals are wrong: " + failureText()).c_str());
    return false;
}

// The pass as the reply list makes it: one walk in runs where the layer has it, the
// record-by-record steps where it has not (an older layer, in a before/after run).
template <typename Registry>
void passOverReplies(Registry& reg, const Names& n, Totals& got) {
    auto visit = [&] {
        auto number = reg.readField(n.number);
        auto category = reg.readField(n.category);
        auto body = reg.readField(n.body);
        got.numbers += number.asNumber();
        got.bytes += category.asBytes().size() + body.asBytes().size();
        benchmark::DoNotOptimize(body);
        return true;
    };
    if constexpr (requires { reg.walk(visit); }) {
        reg.walk(visit);
    } else {
        while (!reg.isAfterLast()) {
            visit();
            reg.skip();
        }
    }
}

void layer(benchmark::State& state) {
    const ReplySet& set = replySet(int32_t(state.range(0)));
    const Totals want = expectedTotals(set.count);
    const Names& n = names();
    // Counting only: no delay.
    LatencyFileSystem files(platform::nativeFileSystem());
    tables::TableRegistry reg(files, platform::systemClock());
    if (reg.open(set.table, "reply") != 1) return state.SkipWithError(failureText().c_str());
    const FileCalls opened = files.calls();
    for (auto _ : state) {
        Totals got;
        reg.select("reply");
        reg.goToFirst();
        passOverReplies(reg, n, got);
        if (!checkTotals(state, got, want)) break;
    }
    reportFileCalls(state, files.calls() - opened, set.count);
}

void sqlite(benchmark::State& state) {
    const ReplySet& set = replySet(int32_t(state.range(0)));
    const Totals want = expectedTotals(set.count);
    SqliteDb db(set.db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT id, category, body FROM replies", -1, &st,
                           nullptr) != SQLITE_OK) {
        return state.SkipWithError(sqlite3_errmsg(db.handle()));
    }
    for (auto _ : state) {
        Totals got;
        while (sqlite3_step(st) == SQLITE_ROW) {
            got.numbers += sqlite3_column_double(st, 0);
            // Copied out as the layer's values are.
            std::string category(static_cast<const char*>(sqlite3_column_blob(st, 1)),
                                 size_t(sqlite3_column_bytes(st, 1)));
            std::string body(static_cast<const char*>(sqlite3_column_blob(st, 2)),
                             size_t(sqlite3_column_bytes(st, 2)));
            got.bytes += category.size() + body.size();
            benchmark::DoNotOptimize(body);
        }
        sqlite3_reset(st);
        if (!checkTotals(state, got, want)) break;
    }
    sqlite3_finalize(st);
}

// Each record under its lock, then each memo block under its lock.
void rawPerRecord(benchmark::State& state) {
    const ReplySet& set = replySet(int32_t(state.range(0)));
    const Totals want = expectedTotals(set.count);
    const Layout l = layoutOf(set.table);
    RawFile table(set.table), memo(set.memo);
    std::vector<uint8_t> rec(l.recordSize);
    for (auto _ : state) {
        Totals got;
        uint8_t counts[8];
        table.lockByte(kHeaderLockOffset);
        table.readExact(kHeaderLockOffset, counts, sizeof counts);
        table.unlockByte(kHeaderLockOffset);
        const int32_t count = loadI32(counts);
        for (int32_t i = 0; i < count; ++i) {
            const uint64_t at = l.dataStart + uint64_t(i) * l.recordSize;
            table.lockByte(at);
            table.readExact(at, rec.data(), rec.size());
            table.unlockByte(at);
            double number;
            std::memcpy(&number, rec.data() + l.offsets[0], sizeof number);
            std::string category = readChain(memo, loadI32(rec.data() + l.offsets[1]), true);
            std::string body = readChain(memo, loadI32(rec.data() + l.offsets[2]), true);
            got.numbers += number;
            got.bytes += category.size() + body.size();
            benchmark::DoNotOptimize(body);
        }
        if (!checkTotals(state, got, want)) break;
    }
}

// One pread of the data area and one of the whole memo file; chains walked in memory.
void rawBulk(benchmark::State& state) {
    const ReplySet& set = replySet(int32_t(state.range(0)));
    const Totals want = expectedTotals(set.count);
    const Layout l = layoutOf(set.table);
    RawFile table(set.table), memo(set.memo);
    std::vector<uint8_t> data, image;
    for (auto _ : state) {
        Totals got;
        uint8_t counts[8];
        table.readExact(kHeaderLockOffset, counts, sizeof counts);
        const int32_t count = loadI32(counts);
        data.resize(size_t(count) * l.recordSize);
        table.readExact(l.dataStart, data.data(), data.size());
        struct stat st {};
        ::fstat(memo.fd(), &st);
        image.resize(size_t(st.st_size));
        memo.readExact(0, image.data(), image.size());
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* rec = data.data() + size_t(i) * l.recordSize;
            double number;
            std::memcpy(&number, rec + l.offsets[0], sizeof number);
            std::string category = chainFromImage(image, loadI32(rec + l.offsets[1]));
            std::string body = chainFromImage(image, loadI32(rec + l.offsets[2]));
            got.numbers += number;
            got.bytes += category.size() + body.size();
            benchmark::DoNotOptimize(body);
        }
        if (!checkTotals(state, got, want)) break;
    }
}

const bool registered = [] {
    for (int64_t size : {2000, 20000}) {
        addBench("BM_ReplyScan/Tables", layer, size);
        addBench("BM_ReplyScan/Sqlite", sqlite, size);
        addBench("BM_ReplyScan/RawPerRecord", rawPerRecord, size);
        addBench("BM_ReplyScan/RawBulk", rawBulk, size);
    }
    return true;
}();

}  // namespace

}  // namespace veskaro::bench
