#include "tables/FieldKind.h"

#include <array>

namespace veskaro::tables {

namespace {
constexpr std::array<std::string_view, 12> kWords = {
    "byte", "short",    "int",     "long", "float", "double",
    "bool", "datetime", "funcptr", "text", "bytes", "memo",
};
}  // namespace

int32_t storedWidth(FieldKind kind, int32_t declaredWidth) {
    switch (kind) {
        case FieldKind::Byte:
        case FieldKind::Bool:
            return 1;
        case FieldKind::Short:
            return 2;
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::FuncPtr:
        case FieldKind::Bytes:
        case FieldKind::Memo:
            return 4;
        case FieldKind::Long:
        case FieldKind::Double:
        case FieldKind::DateTime:
            return 8;
        case FieldKind::Text:
            return declaredWidth;
    }
    return 0;
}

ValueKind valueKindOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Byte:
            return ValueKind::UInt8;
        case FieldKind::Short:
            return ValueKind::Int16;
        case FieldKind::Int:
            return ValueKind::Int32;
        case FieldKind::Long:
            return ValueKind::Int64;
        case FieldKind::Float:
            return ValueKind::Float;
        case FieldKind::Double:
            return ValueKind::Double;
        case FieldKind::Bool:
            return ValueKind::Boolean;
        case FieldKind::DateTime:
            return ValueKind::DateTime;
        case FieldKind::FuncPtr:
            return ValueKind::FuncPtr;
        case FieldKind::Text:
        case FieldKind::Memo:
            return ValueKind::Text;
        case FieldKind::Bytes:
            return ValueKind::Bytes;
    }
    return ValueKind::None;
}

std::string_view kindWord(FieldKind kind) {
    auto code = static_cast<int32_t>(kind);
    return isKindCode(code) ? kWords[code - 1] : std::string_view{};
}

std::optional<FieldKind> kindFromWord(std::string_view word) {
    for (size_t i = 0; i < kWords.size(); ++i) {
        if (kWords[i] == word) return static_cast<FieldKind>(i + 1);
    }
    return std::nullopt;
}

}  // namespace veskaro::tables
