// Builds table and memo file bytes by hand, field by field, the way the file format lays
// them out, so tests compare what the tool wrote against an independent picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace veskaro::edbtool::testing {

class Bytes {
public:
    Bytes& raw(std::string_view bytes) {
        data_ += bytes;
        return *this;
    }
    Bytes& zeros(size_t count) {
        data_.append(count, '\0');
        return *this;
    }
    Bytes& u8(uint8_t v) {
        data_ += static_cast<char>(v);
        return *this;
    }
    Bytes& i32(int32_t v) { return little(static_cast<uint32_t>(v), 4); }
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return little(bits, 8);
    }
    // A text padded with zeros to width bytes.
    Bytes& padded(std::string_view text, size_t width) {
        data_ += text;
        return zeros(width - text.size());
    }
    const std::string& str() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    Bytes& little(uint64_t v, int count) {
        for (int i = 0; i < count; ++i) data_ += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }

    std::string data_;
};

inline constexpr int32_t kVersion = 0x10000;

// The 112 header bytes and the field count of a table file; with a stamp (8 bytes), the
// tag VKID and the stamp end the header.
inline Bytes tableHeader(int32_t recordCount, int32_t nextSerial, int32_t recordSize,
                         int32_t fieldCount, std::string_view stamp = {}) {
    Bytes b;
    b.raw("WEDB").i32(kVersion).zeros(8).i32(recordCount).i32(nextSerial).i32(recordSize);
    if (stamp.empty()) {
        b.zeros(84);
    } else {
        b.zeros(72).raw("VKID").raw(stamp);
    }
    b.i32(fieldCount);
    return b;
}

// One 72-byte field descriptor.
inline std::string descriptor(std::string_view name, int32_t kind, int32_t offset, int32_t width) {
    Bytes b;
    b.padded(name, 20).i32(kind).i32(offset).i32(width).zeros(40);
    return b.str();
}

// Block 0 of a memo file.
inline std::string memoHeader(int32_t blockCount, int32_t freeCount, int32_t freeHead) {
    Bytes b;
    b.raw("WEDT").i32(kVersion).zeros(8).i32(blockCount).i32(freeCount).i32(freeHead);
    b.zeros(4).zeros(480);
    return b.str();
}

// One 512-byte memo block: its 12-byte header and 500 data bytes, zero-filled.
inline std::string memoBlock(int32_t prev, int32_t next, std::string_view data) {
    Bytes b;
    b.i32(prev).i32(next).i32(static_cast<int32_t>(data.size())).padded(data, 500);
    return b.str();
}

}  // namespace veskaro::edbtool::testing
