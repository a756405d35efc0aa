// A read-only check of a table file and its memo file, for the table tool.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/MemoChainWalk.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "tables/TableNames.h"

namespace veskaro::tables {

using namespace format;

namespace {

using Problems = std::vector<std::string>;

struct TableShape {
    int32_t version = 0;
    int32_t recordCount = 0;
    int32_t nextSerial = 0;
    int32_t recordSize = 0;
    std::vector<Field> fields;
};

// The header and descriptor checks of open; false when the rest cannot be checked.
bool checkHeader(platform::File& file, int64_t length, TableShape& shape, Problems& problems) {
    uint8_t head[kHeaderSize + 4] = {};
    if (length < int64_t(kHeaderSize + 4) ||
        file.readAt(0, head, kHeaderSize + 4) != int64_t(kHeaderSize + 4)) {
        problems.push_back("file is shorter than a table header");
        return false;
    }
    Header h = decodeHeader(head);
    if (std::memcmp(h.signature, kProtectedSignature, 4) == 0) {
        problems.push_back("table is password-protected");
        return false;
    }
    if (std::memcmp(h.signature, kTableSignature, 4) != 0) {
        problems.push_back("signature is not WEDB");
        return false;
    }
    bool ok = true;
    auto problem = [&](std::string text) {
        problems.push_back(std::move(text));
        ok = false;
    };
    if (h.version > kVersion) problem("version " + std::to_string(h.version) + " is above 0x10000");
    if (h.recordCount < 0) problem("recordCount " + std::to_string(h.recordCount) + " is negative");
    if (h.nextSerial < 1) problem("nextSerial " + std::to_string(h.nextSerial) + " is below 1");
    if (h.recordSize <= int32_t(kSerialSize) || h.recordSize > kMaxRecordSize) {
        problem("recordSize " + std::to_string(h.recordSize) + " cannot hold a serial and a field");
    }
    const int32_t fieldCount = loadI32(head + kHeaderSize);
    if (fieldCount <= 0 || dataStart(fieldCount) > uint64_t(length)) {
        problem("fieldCount " + std::to_string(fieldCount) + " does not fit the file");
    }
    if (!ok) return false;

    std::vector<uint8_t> descriptors(size_t(fieldCount) * kDescriptorSize);
    file.readAt(kDescriptorsOffset, descriptors.data(), descriptors.size());
    shape.fields.resize(size_t(fieldCount));
    for (int32_t i = 0; i < fieldCount; ++i) {
        DescriptorProblem p = decodeDescriptor(&descriptors[size_t(i) * kDescriptorSize],
                                               h.recordSize, shape.fields[size_t(i)]);
        if (p != DescriptorProblem::None) {
            problem("field " + std::to_string(i) + ": " + std::string(describeProblem(p)));
        }
    }
    shape.version = h.version;
    shape.recordCount = h.recordCount;
    shape.nextSerial = h.nextSerial;
    shape.recordSize = h.recordSize;
    const uint64_t start = dataStart(fieldCount);
    const uint64_t whole = (uint64_t(length) - start) / uint64_t(h.recordSize);
    if (whole < uint64_t(h.recordCount)) {
        problem("recordCount " + std::to_string(h.recordCount) + " exceeds the " +
                std::to_string(whole) + " whole records in the file");
        shape.recordCount = int32_t(whole);
    } else if (uint64_t(length) != start + uint64_t(h.recordCount) * uint64_t(h.recordSize)) {
        problem(std::to_string(uint64_t(length) - start -
                               uint64_t(h.recordCount) * uint64_t(h.recordSize)) +
                " bytes lie behind the last counted record");
    }
    return true;
}

class MemoChecker {
public:
    MemoChecker(platform::File& memo, Problems& problems) : memo_(memo), problems_(problems) {}

    bool checkHeader(int32_t tableVersion) {
        uint8_t raw[kMemoHeaderSize];
        const int64_t length = memo_.length();
        if (length < int64_t(kMemoHeaderSize) ||
            memo_.readAt(0, raw, kMemoHeaderSize) != int64_t(kMemoHeaderSize)) {
            problems_.push_back("memo file is shorter than its header");
            return false;
        }
        bool signatureOk = false;
        header_ = decodeMemoHeader(raw, signatureOk);
        const auto& h = header_;
        if (!signatureOk) problems_.push_back("memo signature is not WEDT");
        if (h.version != tableVersion) problems_.push_back("memo version differs from the table's");
        if (h.blockCount < 1 || int64_t(h.blockCount) > length / kBlockSize) {
            problems_.push_back("memo blockCount " + std::to_string(h.blockCount) +
                                " does not match the file's " +
                                std::to_string(length / kBlockSize) + " blocks");
        }
        if (!memoHeaderSound(h)) {
            problems_.push_back("memo free list header is out of range");
            return false;
        }
        if (!signatureOk || h.blockCount < 1 || int64_t(h.blockCount) > length / kBlockSize) {
            return false;
        }
        owner_.assign(size_t(h.blockCount), kUnused);
        limit_ = chainBlockLimit(h.blockCount, length);
        return true;
    }

    // The chain rule of MemoChainWalk.h, and no block in two chains.
    void checkChain(int32_t first, const std::string& where) {
        const ChainVerdict verdict = walkMemoChain(first, limit_, [&](int32_t b, BlockHeader& h) {
            if (!claim(b, kInChain, where) || !readHeader(b, h, where)) {
                return Failure::MemoAccessFailed;  // said by claim or readHeader
            }
            return Failure::None;
        });
        const std::string block = where + ": block " + std::to_string(verdict.block);
        switch (verdict.fault) {
            case ChainFault::None:
            case ChainFault::ReadFailed:
                break;
            case ChainFault::OutsideFile:
                problems_.push_back(block + " is outside the file");
                break;
            case ChainFault::BadLength:
                problems_.push_back(block + " holds " + std::to_string(verdict.header.dataLength) +
                                    " bytes");
                break;
            case ChainFault::WrongPrevious:
                problems_.push_back(block + " names the wrong previous block");
                break;
            case ChainFault::TooLong:
                problems_.push_back(block + " ends no chain");
                break;
        }
    }

    void checkFreeList() {
        int32_t count = 0;
        for (int32_t b = header_.freeHead; b != 0; ++count) {
            if (!claim(b, kFree, "free list")) return;
            BlockHeader h;
            if (!readHeader(b, h, "free list")) return;
            if (!isFree(h)) {
                problems_.push_back("free list: block " + std::to_string(b) + " holds data");
            }
            b = h.next;
        }
        if (count != header_.freeCount) {
            problems_.push_back("memo freeCount is " + std::to_string(header_.freeCount) +
                                " but the free list has " + std::to_string(count) + " blocks");
        }
        for (size_t b = 1; b < owner_.size(); ++b) {
            if (owner_[b] == kUnused) {
                problems_.push_back("memo block " + std::to_string(b) +
                                    " is in no chain and not on the free list");
            }
        }
    }

private:
    static constexpr uint8_t kUnused = 0, kInChain = 1, kFree = 2;

    bool claim(int32_t b, uint8_t as, const std::string& where) {
        if (!blockInRange(b, int32_t(owner_.size()))) {
            problems_.push_back(where + ": block " + std::to_string(b) + " is outside the file");
            return false;
        }
        if (owner_[size_t(b)] != kUnused) {
            problems_.push_back(where + ": block " + std::to_string(b) +
                                " is already in a chain or on the free list");
            return false;
        }
        owner_[size_t(b)] = as;
        return true;
    }

    bool readHeader(int32_t b, BlockHeader& h, const std::string& where) {
        uint8_t bytes[kBlockHeaderSize];
        if (memo_.readAt(blockOffset(b), bytes, kBlockHeaderSize) != int64_t(kBlockHeaderSize)) {
            problems_.push_back(where + ": block " + std::to_string(b) + " cannot be read");
            return false;
        }
        h = decodeBlockHeader(bytes);
        return true;
    }

    platform::File& memo_;
    Problems& problems_;
    MemoHeader header_;
    std::vector<uint8_t> owner_;
    int32_t limit_ = 0;
};

}  // namespace

std::vector<std::string> checkTable(platform::FileSystem& files, std::string_view path) {
    Problems problems;
    platform::FileError error = platform::FileError::None;
    const std::string tablePath(path);
    auto file = files.openExisting(tablePath, error);
    if (!file) {
        problems.push_back("table file cannot be opened");
        return problems;
    }
    const int64_t length = file->length();
    TableShape shape;
    if (length < 0 || !checkHeader(*file, length, shape, problems)) return problems;

    bool memoFields = false;
    for (const Field& f : shape.fields) memoFields = memoFields || usesMemo(f.kind);
    if (!problems.empty()) return problems;

    std::unique_ptr<platform::File> memo;
    if (memoFields) {
        memo = files.openExisting(memoPathOf(tablePath), error);
        if (!memo) {
            problems.push_back("memo file cannot be opened");
            return problems;
        }
    }
    std::optional<MemoChecker> checker;
    if (memo) {
        checker.emplace(*memo, problems);
        if (!checker->checkHeader(shape.version)) return problems;
    }
    // A serial met twice: a purge died part-way, or another writer reused one.
    std::unordered_map<int64_t, int32_t> placeOf;
    int64_t largestSerial = 0;
    std::vector<uint8_t> record(size_t(shape.recordSize));
    const uint64_t start = dataStart(int32_t(shape.fields.size()));
    for (int32_t r = 0; r < shape.recordCount; ++r) {
        if (file->readAt(start + uint64_t(r) * uint64_t(shape.recordSize), record.data(),
                         record.size()) != int64_t(record.size())) {
            problems.push_back("record " + std::to_string(r) + " cannot be read");
            return problems;
        }
        const int32_t serial = loadI32(record.data());
        // What the open leaves of a second copy, a deleted record without chains, is sound.
        bool chainless = true;
        for (const Field& f : shape.fields) {
            chainless = chainless && (!usesMemo(f.kind) || loadI32(&record[size_t(f.offset)]) == 0);
        }
        if (serial != 0) {
            largestSerial = std::max(largestSerial, serialMagnitude(serial));
            auto [it, first] = placeOf.emplace(serialMagnitude(serial), r);
            if (!first && !(serial < 0 && chainless)) {
                problems.push_back("record " + std::to_string(r) +
                                   " repeats the serial of record " + std::to_string(it->second));
            }
        }
        if (!checker) continue;
        for (const Field& f : shape.fields) {
            if (!usesMemo(f.kind)) continue;
            int32_t first = loadI32(&record[size_t(f.offset)]);
            checker->checkChain(first, "record " + std::to_string(r) + " field " + f.name);
        }
    }
    // An add takes nextSerial: one at or below a stored serial would store it twice.
    if (largestSerial >= shape.nextSerial) {
        problems.push_back("nextSerial " + std::to_string(shape.nextSerial) +
                           " is not above the largest serial " + std::to_string(largestSerial));
    }
    if (!checker) return problems;
    checker->checkFreeList();
    return problems;
}

}  // namespace veskaro::tables
