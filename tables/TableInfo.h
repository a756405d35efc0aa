// What a table file's header and field descriptors say, as the layer checked them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/FieldKind.h"

namespace veskaro::tables {

struct Field {
    std::string name;  // CP936, at most 16 bytes
    FieldKind kind = FieldKind::Int;
    int32_t offset = 0;         // inside the record
    int32_t width = 0;          // bytes the field takes in the record
    int32_t declaredWidth = 0;  // the descriptor's stored width value
};

struct MemoHeader {
    int32_t version = 0;
    int32_t blockCount = 1;
    int32_t freeCount = 0;
    int32_t freeHead = 0;
};

struct TableInfo {
    int32_t version = 0;
    int32_t recordCount = 0;
    int32_t nextSerial = 1;
    int32_t recordSize = 0;
    std::vector<Field> fields;
    std::optional<MemoHeader> memo;  // when a field keeps its value in the memo file
};

}  // namespace veskaro::tables
