// The assistant's two tables and the note history's store beside them: their file names
// beside the program, and their fields in stored order with kinds and widths. The program
// opens and reads them by these names; `edbtool init` makes the two tables from these field
// lists, the program the history's store. Names are CP936 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tables/FieldKind.h"
#include "tables/TableFiles.h"

namespace veskaro::tables::schema {

// The contact notes: one record a contact, its id and its note.
inline constexpr const char* kNoteFile = "\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2.edb" /* 用户备注.edb */;
inline constexpr const char* kWxidField = "\xd3\xc3\xbb\xa7WXID" /* 用户WXID */;
inline constexpr int32_t kWxidWidth = 40;
inline constexpr const char* kNoteField = "\xb1\xe3\xc7\xa9" /* 便签 */;

inline std::vector<FieldSpec> noteFields() {
    return {{kWxidField, FieldKind::Text, kWxidWidth}, {kNoteField, FieldKind::Memo, 0}};
}

// The canned replies: a number, a category and the text pasted into the client.
inline constexpr const char* kReplyFile = "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4.edb" /* 常用回复.edb */;
inline constexpr const char* kNumberField = "\xb1\xe0\xba\xc5" /* 编号 */;
inline constexpr const char* kCategoryField = "\xb7\xd6\xc0\xe0" /* 分类 */;
inline constexpr const char* kBodyField = "\xd5\xfd\xce\xc4" /* 正文 */;

inline std::vector<FieldSpec> replyFields() {
    return {{kNumberField, FieldKind::Double, 0},
            {kCategoryField, FieldKind::Memo, 0},
            {kBodyField, FieldKind::Memo, 0}};
}

// Every kept version of the contact notes: one record a save, a contact's versions in
// storage order. The id and the note are named as in the note table.
inline constexpr const char* kHistoryFile =
    "\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2\xc0\xfa\xca\xb7.edb" /* 用户备注历史.edb */;
inline constexpr const char* kSavedAtField = "\xb1\xa3\xb4\xe6\xca\xb1\xbc\xe4" /* 保存时间 */;
inline constexpr int32_t kSavedAtWidth = 20;  // "2027-01-04 14:55"
inline constexpr const char* kOperatorField = "\xbf\xcd\xb7\xfe" /* 客服 */;
inline constexpr int32_t kOperatorWidth = 32;
inline constexpr const char* kComputerField = "\xb5\xe7\xc4\xd4" /* 电脑 */;
inline constexpr int32_t kComputerWidth = 32;

inline std::vector<FieldSpec> historyFields() {
    return {{kWxidField, FieldKind::Text, kWxidWidth},
            {kNoteField, FieldKind::Memo, 0},
            {kSavedAtField, FieldKind::Text, kSavedAtWidth},
            {kOperatorField, FieldKind::Text, kOperatorWidth},
            {kComputerField, FieldKind::Text, kComputerWidth}};
}

}  // namespace veskaro::tables::schema
