// Shared pieces of the table benchmarks: prepared table files made through the table
// layer, their SQLite twins, and the raw-file yardsticks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/TableRegistry.h"

struct sqlite3;

namespace veskaro::bench {

// CP936 names of the fields, converted once.
struct Names {
    std::string wxid, note;              // 用户WXID, 便签
    std::string number, category, body;  // 编号, 分类, 正文
};
const Names& names();

// A fresh directory under $TMPDIR (or /tmp), removed when the process ends; point
// TMPDIR at a real disk, not tmpfs, to measure file access.
const std::string& tempDir();
void copyFile(const std::string& from, const std::string& to);
// The memo file beside a table file: its extension becomes EDT.
std::string memoPathOf(const std::string& tablePath);

// A note table (用户WXID text(40), 便签 memo) and an SQLite database with the same rows.
struct NoteSet {
    std::string table, memo, db;
    int32_t count = 0;
    std::string lastWxid, lastNote;  // the key that makes a find scan the whole table
};
// Made on first use and kept for the process; benchmarks must not change these files.
const NoteSet& noteSet(int32_t count);
// Like noteSet, with every 10th record marked deleted (first index 0), in the table
// and, as deleted = 1, in the database. Purge benchmarks copy these files.
const NoteSet& purgeSet(int32_t count);
std::string noteWxid(int32_t i);
std::string noteText(int32_t i);

// A reply table (编号 double, 分类 memo, 正文 memo) and its SQLite twin.
struct ReplySet {
    std::string table, memo, db;
    int32_t count = 0;
};
const ReplySet& replySet(int32_t count);
std::string replyCategory(int32_t i);
std::string replyBody(int32_t i);

// The thread's failure reason as "code message" in UTF-8.
std::string failureText();
// Setup that cannot go on: says why and ends the process.
[[noreturn]] void die(const std::string& why);

// ---- SQLite ----
class SqliteDb {
public:
    explicit SqliteDb(const std::string& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    void exec(const char* sql);
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};
void makeNoteDb(const std::string& path, int32_t count, bool markDeleted);
void makeReplyDb(const std::string& path, int32_t count);

// ---- raw files ----
// Where records and fields lie, from the layer's description of the table.
struct Layout {
    uint64_t dataStart = 0;
    uint32_t recordSize = 0;
    std::vector<uint32_t> offsets;  // per field, in field order
    std::vector<uint32_t> widths;
};
Layout layoutOf(const std::string& tablePath);

class RawFile {
public:
    explicit RawFile(const std::string& path);
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    int fd() const { return fd_; }
    // Exclusive open-file-description lock of one byte; both abort on failure.
    void lockByte(uint64_t offset);
    void unlockByte(uint64_t offset);
    void readExact(uint64_t offset, void* data, size_t size);
    void writeExact(uint64_t offset, const void* data, size_t size);

private:
    int fd_ = -1;
};
int32_t loadI32(const uint8_t* p);
void storeI32(uint8_t* p, int32_t v);
// A text field equals key: the key's bytes, then a NUL unless the key fills the width.
bool textFieldEquals(const uint8_t* field, uint32_t width, const std::string& key);
// Reads a memo chain block by block; with locks, each block under its one-byte lock.
std::string readChain(RawFile& memo, int32_t first, bool withLocks);
// Reads a chain out of a whole memo file held in memory.
std::string chainFromImage(const std::vector<uint8_t>& image, int32_t first);

// Registers name/arg (no arg when arg < 0), timed in milliseconds.
benchmark::internal::Benchmark* addBench(const std::string& name, void (*fn)(benchmark::State&),
                                         int64_t arg);

constexpr uint64_t kHeaderLockOffset = 16;
constexpr uint32_t kBlockSize = 512;
constexpr uint32_t kBlockData = 500;

}  // namespace veskaro::bench
