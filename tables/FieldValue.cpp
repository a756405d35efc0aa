#include "tables/FieldValue.h"

namespace veskaro::tables {

FieldValue FieldValue::text(std::string cp936) {
    FieldValue v(ValueKind::Text, 0);
    auto nul = cp936.find('\0');
    if (nul != std::string::npos) cp936.resize(nul);
    v.bytes_ = std::move(cp936);
    return v;
}

FieldValue FieldValue::bytes(std::string raw) {
    FieldValue v(ValueKind::Bytes, 0);
    v.bytes_ = std::move(raw);
    return v;
}

FieldValue FieldValue::emptyOf(ValueKind kind) { return FieldValue(kind, 0); }

double FieldValue::asNumber() const {
    switch (kind_) {
        case ValueKind::Float:
        case ValueKind::Double:
        case ValueKind::DateTime:
            return real_;
        default:
            return static_cast<double>(int_);
    }
}

}  // namespace veskaro::tables
