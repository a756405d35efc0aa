/*
 * Turns the image structs into file bytes and keeps the lock rules for the simulated disks. A test
 * fills a TableImage or MemoImage and calls bytes() last, since that call lays the header down
 * from the values set so far.
 */
#include "TableTestSupport.h"

#include <cstring>

#include "platform/Cp936.h"

namespace veskaro::tables::testing {

namespace {
// Shared by the whole process; SimWorld reads it when constructed, so a later change does not
// reach an existing world.
platform::SimLockRules rulesUnderTest = platform::SimLockRules::Posix;
}  // namespace

platform::SimLockRules lockRulesUnderTest() { return rulesUnderTest; }
void setLockRulesUnderTest(platform::SimLockRules rules) { rulesUnderTest = rules; }

void putI32(Bytes& b, size_t at, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(u >> (8 * i));
}

int32_t getI32(const Bytes& b, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(b[at + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

void putF64(Bytes& b, size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(u >> (8 * i));
}

// The header takes recordCount and recordSize as set, not from records, so a test can make them
// disagree. Header bytes without a value here stay zero.
Bytes TableImage::bytes() const {
    Bytes out(dataStart(), 0);
    std::memcpy(out.data(), signature.data(), 4);
    putI32(out, 4, version);
    putI32(out, 16, recordCount);
    putI32(out, 20, nextSerial);
    putI32(out, 24, recordSize);
    putI32(out, 112, int32_t(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        size_t at = 116 + 72 * i;
        std::memcpy(&out[at], fields[i].name.data(), std::min<size_t>(fields[i].name.size(), 20));
        putI32(out, at + 20, fields[i].kind);
        putI32(out, at + 24, fields[i].offset);
        putI32(out, at + 28, fields[i].width);
    }
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// data may have at most 500 bytes, what a 512-byte block leaves behind its three numbers.
int32_t MemoImage::addBlock(int32_t prev, int32_t next, const std::string& data) {
    Bytes b(512, 0);
    putI32(b, 0, prev);
    putI32(b, 4, next);
    putI32(b, 8, int32_t(data.size()));
    std::memcpy(&b[12], data.data(), data.size());
    blocks.push_back(b);
    return int32_t(blocks.size() - 1);
}

int32_t MemoImage::addChain(const std::string& value) {
    if (value.empty()) return 0;
    // Rounds up: 700 bytes give 1199 / 500 = 2 pieces, 500 bytes give 1. In a new image the two
    // pieces become block 1 (previous 0, next 2) and block 2 (previous 1, next 0).
    const size_t pieces = (value.size() + 499) / 500;
    const int32_t first = int32_t(blocks.size());
    for (size_t i = 0; i < pieces; ++i) {
        int32_t self = first + int32_t(i);
        addBlock(i == 0 ? 0 : self - 1, i + 1 == pieces ? 0 : self + 1, value.substr(i * 500, 500));
    }
    return first;
}

Bytes MemoImage::bytes() const {
    Bytes out;
    for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
    // Written over the copy of block 0, so the block count covers chains added up to now.
    std::memcpy(out.data(), "WEDT", 4);
    putI32(out, 4, version);
    putI32(out, 16, int32_t(blocks.size()));
    putI32(out, 20, freeCount);
    putI32(out, 24, freeHead);
    return out;
}

Bytes record(int32_t recordSize, int32_t serial) {
    Bytes r(size_t(recordSize), 0);
    putI32(r, 0, serial);
    return r;
}

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TableImage noteTable() {
    TableImage t;
    // Serial 4, text 40 and memo pointer 4.
    t.recordSize = 48;
    t.fields = {{cp936("用户WXID"), 10, 4, 40}, {cp936("便签"), 12, 44, 4}};
    return t;
}

}  // namespace veskaro::tables::testing
