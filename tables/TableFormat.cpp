#include "tables/TableFormat.h"

namespace veskaro::tables::format {

Header decodeHeader(const uint8_t* bytes) {
    Header h;
    std::memcpy(h.signature, bytes, 4);
    h.version = loadI32(bytes + 4);
    h.recordCount = loadI32(bytes + kCountOffset);
    h.nextSerial = loadI32(bytes + kCountOffset + 4);
    h.recordSize = loadI32(bytes + 24);
    return h;
}

void encodeHeader(const Header& h, uint8_t* bytes) {
    std::memset(bytes, 0, kHeaderSize);
    std::memcpy(bytes, h.signature, 4);
    storeI32(bytes + 4, h.version);
    storeI32(bytes + kCountOffset, h.recordCount);
    storeI32(bytes + kCountOffset + 4, h.nextSerial);
    storeI32(bytes + 24, h.recordSize);
}

std::optional<uint64_t> decodeStamp(const uint8_t* header) {
    if (std::memcmp(header + kStampTagOffset, kStampTag, sizeof kStampTag) != 0)
        return std::nullopt;
    return uint64_t(uint32_t(loadI32(header + kStampOffset))) |
           uint64_t(uint32_t(loadI32(header + kStampOffset + 4))) << 32;
}

void encodeStamp(uint64_t stamp, uint8_t* header) {
    std::memcpy(header + kStampTagOffset, kStampTag, sizeof kStampTag);
    storeI32(header + kStampOffset, int32_t(uint32_t(stamp)));
    storeI32(header + kStampOffset + 4, int32_t(uint32_t(stamp >> 32)));
}

DescriptorProblem decodeDescriptor(const uint8_t* bytes, int32_t recordSize, Field& field) {
    const void* nul = std::memchr(bytes, 0, kNameMaxLength + 1);
    if (!nul) return DescriptorProblem::NameTooLong;
    field.name.assign(reinterpret_cast<const char*>(bytes),
                      static_cast<const uint8_t*>(nul) - bytes);
    int32_t code = loadI32(bytes + 20);
    field.offset = loadI32(bytes + 24);
    field.declaredWidth = loadI32(bytes + 28);
    if (field.offset < 0) return DescriptorProblem::NegativeOffset;
    if (!isKindCode(code)) return DescriptorProblem::BadKind;
    field.kind = static_cast<FieldKind>(code);
    if (field.kind == FieldKind::Text && field.declaredWidth <= 0) {
        return DescriptorProblem::BadTextWidth;
    }
    field.width = storedWidth(field.kind, field.declaredWidth);
    if (field.offset < int32_t(kSerialSize) ||
        int64_t(field.offset) + field.width > int64_t(recordSize)) {
        return DescriptorProblem::OutsideRecord;
    }
    return DescriptorProblem::None;
}

void encodeDescriptor(const Field& field, uint8_t* bytes) {
    std::memset(bytes, 0, kDescriptorSize);
    std::memcpy(bytes, field.name.data(), std::min<size_t>(field.name.size(), kNameMaxLength));
    storeI32(bytes + 20, static_cast<int32_t>(field.kind));
    storeI32(bytes + 24, field.offset);
    storeI32(bytes + 28, field.kind == FieldKind::Text ? field.declaredWidth : field.width);
}

std::string_view describeProblem(DescriptorProblem problem) {
    switch (problem) {
        case DescriptorProblem::None:
            return "";
        case DescriptorProblem::NameTooLong:
            return "name has no NUL within 17 bytes";
        case DescriptorProblem::BadKind:
            return "kind is not 1 to 12";
        case DescriptorProblem::NegativeOffset:
            return "offset is negative";
        case DescriptorProblem::BadTextWidth:
            return "text width is not above 0";
        case DescriptorProblem::OutsideRecord:
            return "field does not lie inside the record";
    }
    return "";
}

BlockHeader decodeBlockHeader(const uint8_t* bytes) {
    return {loadI32(bytes), loadI32(bytes + 4), loadI32(bytes + 8)};
}

void encodeBlockHeader(const BlockHeader& h, uint8_t* bytes) {
    storeI32(bytes, h.prev);
    storeI32(bytes + 4, h.next);
    storeI32(bytes + 8, h.dataLength);
}

MemoHeader decodeMemoHeader(const uint8_t* bytes, bool& signatureOk) {
    signatureOk = std::memcmp(bytes, kMemoSignature, 4) == 0;
    MemoHeader h;
    h.version = loadI32(bytes + 4);
    h.blockCount = loadI32(bytes + kBlockCountOffset);
    h.freeCount = loadI32(bytes + 20);
    h.freeHead = loadI32(bytes + 24);
    return h;
}

void encodeMemoHeader(const MemoHeader& h, uint8_t* bytes) {
    std::memcpy(bytes, kMemoSignature, 4);
    storeI32(bytes + 4, h.version);
    storeI32(bytes + kBlockCountOffset, h.blockCount);
    storeI32(bytes + 20, h.freeCount);
    storeI32(bytes + 24, h.freeHead);
}

}  // namespace veskaro::tables::format
