#include "transfer/ReplyFields.h"

#include "platform/Cp936.h"

namespace veskaro::transfer {

using tables::FieldKind;

namespace {

bool holdsText(FieldKind kind) { return kind == FieldKind::Text || kind == FieldKind::Memo; }

}  // namespace

std::optional<ReplyFields> replyFields(const tables::TableInfo& info) {
    auto number = fieldIndex(info, tables::schema::kNumberField);
    auto category = fieldIndex(info, tables::schema::kCategoryField);
    auto body = fieldIndex(info, tables::schema::kBodyField);
    if (!number || !category || !body) return std::nullopt;
    if (!tables::isNumeric(info.fields[*number].kind) || !holdsText(info.fields[*category].kind) ||
        !holdsText(info.fields[*body].kind)) {
        return std::nullopt;
    }
    return ReplyFields{*number, *category, *body};
}

std::optional<size_t> fieldIndex(const tables::TableInfo& info, std::string_view cp936Name) {
    for (size_t i = 0; i < info.fields.size(); ++i) {
        if (platform::equalsIgnoringCase(info.fields[i].name, cp936Name)) return i;
    }
    return std::nullopt;
}

}  // namespace veskaro::transfer
