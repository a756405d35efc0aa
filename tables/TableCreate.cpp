// Making new, empty table files for the table tool.
#include <cstring>
#include <vector>

#include "tables/ByteLocks.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "tables/TableNames.h"

namespace veskaro::tables {

using namespace format;

namespace {

bool writeNew(platform::FileSystem& files, const std::string& path,
              const std::vector<uint8_t>& bytes) {
    platform::FileError error = platform::FileError::None;
    auto file = files.createNew(path, error);
    if (!file) {
        setFailure(error == platform::FileError::None ? Failure::Unknown : failureOf(error));
        return false;
    }
    if (!file->writeAt(0, bytes.data(), bytes.size())) {
        setFailure(failureOf(file->error()));
        return false;
    }
    return true;
}

}  // namespace

bool createTable(platform::FileSystem& files, std::string_view path,
                 const std::vector<FieldSpec>& specs) {
    if (specs.empty()) {
        setFailure(Failure::NotATable);
        return false;
    }
    std::vector<Field> fields;
    int64_t offset = kSerialSize;
    bool memo = false;
    for (const FieldSpec& wanted : specs) {
        Field f;
        f.name = wanted.name;
        f.kind = wanted.kind;
        f.declaredWidth = wanted.kind == FieldKind::Text ? wanted.textWidth : 0;
        f.width = storedWidth(wanted.kind, wanted.textWidth);
        f.offset = int32_t(offset);
        if (f.name.empty() || f.name.size() > kNameMaxLength ||
            f.name.find('\0') != std::string::npos || f.width <= 0) {
            setFailure(Failure::NotATable);
            return false;
        }
        offset += f.width;
        if (offset > kMaxRecordSize) {
            setFailure(Failure::NotATable);
            return false;
        }
        memo = memo || usesMemo(f.kind);
        fields.push_back(std::move(f));
    }

    std::vector<uint8_t> bytes(dataStart(int32_t(fields.size())), 0);
    Header h;
    std::memcpy(h.signature, kTableSignature, 4);
    h.version = kVersion;
    h.recordCount = 0;
    h.nextSerial = 1;
    h.recordSize = int32_t(offset);
    encodeHeader(h, bytes.data());
    encodeStamp(newTableStamp(), bytes.data());
    storeI32(&bytes[kFieldCountOffset], int32_t(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        encodeDescriptor(fields[i], &bytes[kDescriptorsOffset + i * kDescriptorSize]);
    }

    const std::string tablePath(path);
    const std::string memoPath = memoPathOf(tablePath);
    if (memo) {
        // Refuse before making anything, so a refusal leaves no half pair behind.
        platform::FileError error = platform::FileError::None;
        if (files.openExisting(memoPath, error)) {
            setFailure(Failure::AccessDenied);
            return false;
        }
    }
    if (!writeNew(files, tablePath, bytes)) return false;
    if (memo) {
        std::vector<uint8_t> block(kBlockSize, 0);
        encodeMemoHeader(MemoHeader{kVersion, 1, 0, 0}, block.data());
        if (!writeNew(files, memoPath, block)) return false;
    }
    clearFailure();
    return true;
}

}  // namespace veskaro::tables
