// Test support: table and memo files built byte by byte from the format's layout (not
// through the layer), and a registry on a simulated disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/TableRegistry.h"

namespace veskaro::tables::testing {

using Bytes = std::vector<uint8_t>;

void putI32(Bytes& b, size_t at, int32_t v);
int32_t getI32(const Bytes& b, size_t at);
void putF64(Bytes& b, size_t at, double v);

struct FieldDef {
    std::string name;
    int32_t kind;
    int32_t offset;
    int32_t width;  // the descriptor's width value
};

struct TableImage {
    std::string signature = "WEDB";
    int32_t version = 0x10000;
    int32_t recordCount = 0;
    int32_t nextSerial = 1;
    int32_t recordSize = 0;
    std::vector<FieldDef> fields;
    std::vector<Bytes> records;  // each recordSize bytes

    Bytes bytes() const;
    size_t dataStart() const { return 116 + 72 * fields.size(); }
};

// A memo file: block 0 is the header; blocks are added with chains or as free blocks.
struct MemoImage {
    int32_t version = 0x10000;
    int32_t freeHead = 0;
    int32_t freeCount = 0;
    std::vector<Bytes> blocks{Bytes(512, 0)};

    // Appends a chain holding value; returns its first block (0 for an empty value).
    int32_t addChain(const std::string& value);
    int32_t addBlock(int32_t prev, int32_t next, const std::string& data);
    Bytes bytes() const;
};

Bytes record(int32_t recordSize, int32_t serial);

// The lock rules every simulated disk of this suite follows: the test program's
// --lock-rules=posix|windows, and ctest runs each test under both. Windows refuses a
// lock over the handle's own locks and unlocks only exact ranges, which the covering
// locks must respect.
platform::SimLockRules lockRulesUnderTest();
void setLockRulesUnderTest(platform::SimLockRules rules);

// A fresh simulated disk with a registry on it, and a second "process" on the same disk.
// Locks are Windows-like (a byte another handle locked cannot be read or written), the
// stricter of the two platforms, so a read outside the lock protocol shows up here.
class SimWorld {
public:
    SimWorld()
        : files(disk), otherFiles(disk), registry(files, clock), other(otherFiles, otherClock) {
        disk.setMandatoryLocks(true);
        disk.setLockRules(lockRulesUnderTest());
    }

    platform::SimDisk disk;
    platform::SimFileSystem files;
    platform::SimFileSystem otherFiles;
    platform::SimClock clock;
    platform::SimClock otherClock;
    TableRegistry registry;
    TableRegistry other;
};

// The two-field note table of the assistant: 用户WXID text(40), 便签 memo.
TableImage noteTable();
std::string cp936(const char* utf8);

}  // namespace veskaro::tables::testing
