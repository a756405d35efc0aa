// The byte layout of table and memo files: offsets, sizes, and the encoding and decoding
// of headers, field descriptors and block headers. Nothing here touches a file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "tables/TableInfo.h"

namespace veskaro::tables::format {

constexpr int32_t kVersion = 0x10000;
constexpr char kTableSignature[4] = {'W', 'E', 'D', 'B'};
constexpr char kProtectedSignature[4] = {'W', 'C', 'D', 'B'};
constexpr char kMemoSignature[4] = {'W', 'E', 'D', 'T'};

constexpr uint32_t kHeaderSize = 112;  // up to fieldCount
constexpr uint32_t kCountOffset = 16;  // recordCount, then nextSerial
constexpr uint32_t kFieldCountOffset = 112;
constexpr uint32_t kDescriptorsOffset = 116;
constexpr uint32_t kDescriptorSize = 72;
constexpr uint32_t kNameBytes = 20;
constexpr uint32_t kNameMaxLength = 16;  // the NUL lies within the first 17 bytes
constexpr uint32_t kSerialSize = 4;

constexpr uint32_t kBlockSize = 512;
constexpr uint32_t kBlockHeaderSize = 12;
constexpr uint32_t kBlockData = 500;
constexpr uint32_t kMemoHeaderSize = 32;
constexpr uint32_t kBlockCountOffset = 16;

// Larger records are taken as damage: nothing this system stores comes near it, and a
// record buffer is sized from it.
constexpr int32_t kMaxRecordSize = 16 * 1024 * 1024;

inline int32_t loadI32(const void* p) {
    uint8_t b[4];
    std::memcpy(b, p, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}
inline void storeI32(void* p, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    std::memcpy(p, b, 4);
}

// A record serial without its deleted mark; wide enough for the lowest int32_t.
inline int64_t serialMagnitude(int32_t serial) { return serial < 0 ? -int64_t(serial) : serial; }

inline uint64_t dataStart(int32_t fieldCount) {
    return kDescriptorsOffset + uint64_t(kDescriptorSize) * uint64_t(fieldCount);
}
inline uint64_t blockOffset(int32_t block) { return uint64_t(block) * kBlockSize; }

// The first 112 bytes of a table file, as stored.
struct Header {
    char signature[4] = {};
    int32_t version = 0;
    int32_t recordCount = 0;
    int32_t nextSerial = 0;
    int32_t recordSize = 0;
};

Header decodeHeader(const uint8_t* bytes);  // kHeaderSize bytes
void encodeHeader(const Header& header, uint8_t* bytes);

// A table's stamp: 8 random bytes that the tables this system makes carry from their
// making on, so that a table is known by them whichever path reaches it, and a table
// made anew at a path is another one (the program's use counts know a table by it). The
// format gives bytes 8 to 15 and 28 to 111 of the header no meaning: the open neither
// checks nor writes them, nor does any write after the making. The stamp takes the last
// twelve, the tag "VKID" and then the stamp; a table another tool made has no tag there.
constexpr uint32_t kStampTagOffset = 100;
constexpr char kStampTag[4] = {'V', 'K', 'I', 'D'};
constexpr uint32_t kStampOffset = 104;  // 8 bytes, to the end of the header
// nullopt when the header holds no tag.
std::optional<uint64_t> decodeStamp(const uint8_t* header);  // kHeaderSize bytes
void encodeStamp(uint64_t stamp, uint8_t* header);
static_assert(kStampOffset + 8 == kHeaderSize);

enum class DescriptorProblem {
    None,
    NameTooLong,
    BadKind,
    NegativeOffset,
    BadTextWidth,
    OutsideRecord
};

// Decodes one 72-byte descriptor and checks it against the record size. A field must
// have its NUL within 17 bytes, a kind 1..12, a text width above 0, and lie inside the
// record after the serial.
DescriptorProblem decodeDescriptor(const uint8_t* bytes, int32_t recordSize, Field& field);
void encodeDescriptor(const Field& field, uint8_t* bytes);
std::string_view describeProblem(DescriptorProblem problem);

struct BlockHeader {
    int32_t prev = 0;
    int32_t next = 0;
    int32_t dataLength = 0;
};
BlockHeader decodeBlockHeader(const uint8_t* bytes);
void encodeBlockHeader(const BlockHeader& header, uint8_t* bytes);

MemoHeader decodeMemoHeader(const uint8_t* bytes, bool& signatureOk);  // kMemoHeaderSize
void encodeMemoHeader(const MemoHeader& header, uint8_t* bytes);

}  // namespace veskaro::tables::format
