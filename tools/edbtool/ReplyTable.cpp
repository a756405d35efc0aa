/*
 * Finds the positions of a reply's number, category and body among a table's fields, and reports a
 * table that lacks them.
 */
#include "tools/edbtool/ReplyTable.h"

#include "tools/edbtool/TableAccess.h"

namespace veskaro::edbtool {

using tables::FieldKind;

namespace {

bool holdsText(FieldKind kind) { return kind == FieldKind::Text || kind == FieldKind::Memo; }

}  // namespace

std::optional<ReplyFields> replyFields(const tables::TableInfo& info) {
    auto number = fieldIndex(info, tables::schema::kNumberField);
    auto category = fieldIndex(info, tables::schema::kCategoryField);
    auto body = fieldIndex(info, tables::schema::kBodyField);
    // All three must be present before their kinds are looked at, because the next test uses the
    // positions as indexes.
    if (!number || !category || !body) return std::nullopt;
    if (!tables::isNumeric(info.fields[*number].kind) || !holdsText(info.fields[*category].kind) ||
        !holdsText(info.fields[*body].kind)) {
        return std::nullopt;
    }
    // These are positions in info.fields, so they hold only for the table that info describes.
    return ReplyFields{*number, *category, *body};
}

int notAReplyTable(const Invocation& run) {
    return run.failure(
        "not a reply table: it needs a numeric field \xe7\xbc\x96\xe5\x8f\xb7 and text or memo "
        "fields \xe5\x88\x86\xe7\xb1\xbb and \xe6\xad\xa3\xe6\x96\x87");
}

}  // namespace veskaro::edbtool
