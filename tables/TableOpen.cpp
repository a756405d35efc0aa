#include "tables/TableOpen.h"

#include <cstring>

#include "tables/MemoChainWalk.h"
#include "tables/MemoReclaim.h"
#include "tables/RecordRepair.h"
#include "tables/TableNames.h"

namespace veskaro::tables {

using namespace format;

namespace {

// The header is checked before anything is repaired; the count and the tail are repaired
// (and written) before the field descriptors are checked, and stay when a descriptor is
// then refused.
Failure checkTableFile(RecordTable& table) {
    platform::File& file = table.file();
    const int64_t length = file.length();
    if (length < 0) return failureOf(file.error());

    uint8_t head[kHeaderSize + 4];
    if (file.readAt(0, head, kHeaderSize) != int64_t(kHeaderSize)) return Failure::NotATable;
    Header h = decodeHeader(head);
    if (std::memcmp(h.signature, kProtectedSignature, 4) == 0) return Failure::PasswordProtected;
    if (std::memcmp(h.signature, kTableSignature, 4) != 0) return Failure::NotATable;
    if (h.recordSize <= 0 || h.recordCount < 0 || h.nextSerial < 1) return Failure::NotATable;
    if (h.version > kVersion) return Failure::VersionTooHigh;
    if (h.recordSize <= int32_t(kSerialSize) || h.recordSize > kMaxRecordSize) {
        return Failure::NotATable;
    }

    if (file.readAt(kFieldCountOffset, head + kHeaderSize, 4) != 4) return Failure::NotATable;
    const int32_t fieldCount = loadI32(head + kHeaderSize);
    // The descriptors must be in the file before they are read.
    if (fieldCount <= 0 || dataStart(fieldCount) > uint64_t(length)) return Failure::NotATable;
    std::vector<uint8_t> descriptors(size_t(fieldCount) * kDescriptorSize);
    if (file.readAt(kDescriptorsOffset, descriptors.data(), descriptors.size()) !=
        int64_t(descriptors.size())) {
        return Failure::NotATable;
    }
    table.fields.resize(size_t(fieldCount));
    table.version = h.version;
    table.recordSize = h.recordSize;

    // Repairs: a count beyond the whole records, and anything behind the last one.
    const uint64_t whole = (uint64_t(length) - table.dataStart()) / uint64_t(h.recordSize);
    int32_t count = h.recordCount;
    if (whole < uint64_t(count)) {
        count = int32_t(whole);
        uint8_t bytes[4];
        storeI32(bytes, count);
        if (!file.writeAt(kCountOffset, bytes, 4)) return failureOf(file.error());
    }
    const uint64_t end = table.recordOffset(count);
    if (uint64_t(length) != end && !file.truncate(end)) return failureOf(file.error());

    for (int32_t i = 0; i < fieldCount; ++i) {
        if (decodeDescriptor(&descriptors[size_t(i) * kDescriptorSize], h.recordSize,
                             table.fields[size_t(i)]) != DescriptorProblem::None) {
            return Failure::NotATable;
        }
    }
    return Failure::None;
}

// Checks and repairs the memo file under its whole-file lock; the table's whole-file lock
// is held too, so no chain changes while lost blocks are taken back. firsts are the
// records' memo fields.
Failure checkMemoFile(RecordTable& table, const std::vector<int32_t>& firsts) {
    platform::File& memo = table.memo->file();
    ByteLocks& locks = table.memo->locks();
    Failure f = locks.acquireWholeFile();
    if (f != Failure::None) return f;
    f = [&] {
        uint8_t raw[kMemoHeaderSize];
        if (memo.readAt(0, raw, kMemoHeaderSize) != int64_t(kMemoHeaderSize)) {
            return Failure::MemoFileUnreadable;
        }
        bool signatureOk = false;
        MemoHeader h = decodeMemoHeader(raw, signatureOk);
        if (!signatureOk || !memoHeaderSound(h)) return Failure::MemoFileUnreadable;
        if (h.version != table.version) return Failure::MemoVersionMismatch;
        const int64_t length = memo.length();
        if (length < 0) return failureOf(memo.error());
        // Without its whole header block the file is no memo file; lowering the count to
        // zero would only make it one that no later open accepts.
        if (length < int64_t(kBlockSize)) return Failure::MemoFileUnreadable;
        if (length / kBlockSize < h.blockCount) {
            uint8_t bytes[4];
            storeI32(bytes, int32_t(length / kBlockSize));
            if (!memo.writeAt(kBlockCountOffset, bytes, 4)) return failureOf(memo.error());
            // A free list cut short by the lower count is rebuilt below.
        }
        return reclaimLostBlocks(table, firsts);
    }();
    locks.releaseWholeFile();
    return f;
}

bool needsMemo(const std::vector<Field>& fields) {
    for (const auto& f : fields) {
        if (usesMemo(f.kind)) return true;
    }
    return false;
}

}  // namespace

OpenedTable openTableFiles(platform::FileSystem& files, platform::Clock& clock,
                           const std::string& fullPath) {
    platform::FileError error = platform::FileError::None;
    auto file = files.openExisting(fullPath, error);
    if (!file) return {nullptr, failureOf(error)};

    auto table = std::make_unique<RecordTable>(std::move(file), clock);
    table->fullPath = fullPath;
    Failure f = table->locks().acquireWholeFile();
    if (f != Failure::None) return {nullptr, f};
    f = checkTableFile(*table);
    std::vector<int32_t> firsts;
    if (f == Failure::None) f = repairTwiceStoredRecords(*table, firsts);
    if (f == Failure::None && needsMemo(table->fields)) {
        platform::FileError memoError = platform::FileError::None;
        auto memoFile = files.openExisting(memoPathOf(fullPath), memoError);
        if (!memoFile) {
            f = Failure::MemoFileUnreadable;
        } else {
            table->memo = std::make_unique<MemoStore>(std::move(memoFile), clock);
            f = checkMemoFile(*table, firsts);
        }
    }
    table->locks().releaseWholeFile();
    if (f != Failure::None) return {nullptr, f};
    return {std::move(table), Failure::None};
}

}  // namespace veskaro::tables
