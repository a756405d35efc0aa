// The names of the windows and of their controls and menu items, as the handlers
// address them. CP936 bytes; the comment after each is the same text.
#pragma once

namespace veskaro::ui::names {

inline constexpr const char* kMainWindow = "main";
inline constexpr const char* kReplyEditor = "replyEditor";
inline constexpr const char* kSettingsWindow = "settings";
inline constexpr const char* kNoteHistoryWindow = "noteHistory";

// Main window.
inline constexpr const char* kNoteBox =
    "\xb1\xe0\xbc\xad\xbf\xf2"
    "1" /* 编辑框1 */;
inline constexpr const char* kAddButton =
    "\xb0\xb4\xc5\xa5"
    "2" /* 按钮2 */;
inline constexpr const char* kWxidLabel = "\xce\xa2\xd0\xc5\xd3\xc3\xbb\xa7WXID" /* 微信用户WXID */;
inline constexpr const char* kNoteStatus = "\xb1\xe3\xc7\xa9\xd7\xb4\xcc\xac" /* 便签状态 */;
inline constexpr const char* kNicknameLabel =
    "\xce\xa2\xd0\xc5\xd3\xc3\xbb\xa7\xea\xc7\xb3\xc6" /* 微信用户昵称 */;
inline constexpr const char* kCurrentLabel =
    "\xb1\xea\xc7\xa9"
    "1" /* 标签1 */;
inline constexpr const char* kCategoryCombo =
    "\xd7\xe9\xba\xcf\xbf\xf2"
    "1" /* 组合框1 */;
inline constexpr const char* kReplyList =
    "\xb3\xac\xbc\xb6\xc1\xd0\xb1\xed\xbf\xf2"
    "1" /* 超级列表框1 */;
inline constexpr const char* kSearchBox = "\xcb\xd1\xcb\xf7\xbf\xf2" /* 搜索框 */;
inline constexpr const char* kTimer =
    "\xca\xb1\xd6\xd3"
    "1" /* 时钟1 */;
inline constexpr const char* kRefreshButton =
    "\xb0\xb4\xc5\xa5"
    "1" /* 按钮1 */;
inline constexpr const char* kVersionLabel =
    "\xb1\xea\xc7\xa9"
    "2" /* 标签2 */;
inline constexpr const char* kPasteStatus = "\xd5\xb3\xcc\xf9\xd7\xb4\xcc\xac" /* 粘贴状态 */;
inline constexpr const char* kReplyMenu = "\xbb\xd8\xb8\xb4" /* 回复 */;
inline constexpr const char* kSendItem = "\xb7\xa2\xcb\xcd" /* 发送 */;
inline constexpr const char* kEditItem = "\xb1\xe0\xbc\xad" /* 编辑 */;
inline constexpr const char* kDeleteItem = "\xc9\xbe\xb3\xfd" /* 删除 */;
// The note box's context menu.
inline constexpr const char* kNoteMenu = "\xb1\xe3\xc7\xa9" /* 便签 */;
inline constexpr const char* kNoteHistoryItem =
    "\xb1\xb8\xd7\xa2\xc0\xfa\xca\xb7\xa1\xad" /* 备注历史… */;
// In its system menu.
inline constexpr const char* kImportRepliesItem =
    "\xb5\xbc\xc8\xeb\xbb\xd8\xb8\xb4\xa1\xad" /* 导入回复… */;
inline constexpr const char* kExportRepliesItem =
    "\xb5\xbc\xb3\xf6\xbb\xd8\xb8\xb4\xa1\xad" /* 导出回复… */;
inline constexpr const char* kBackupItem =
    "\xb1\xb8\xb7\xdd\xca\xfd\xbe\xdd\xa1\xad" /* 备份数据… */;
inline constexpr const char* kSettingsItem = "\xc9\xe8\xd6\xc3\xa1\xad" /* 设置… */;

// Reply editor window.
inline constexpr const char* kEditorBody =
    "\xb1\xe0\xbc\xad\xbf\xf2"
    "3" /* 编辑框3 */;
inline constexpr const char* kEditorBodyLabel =
    "\xb1\xea\xc7\xa9"
    "3" /* 标签3 */;
inline constexpr const char* kEditorSave =
    "\xb0\xb4\xc5\xa5"
    "1" /* 按钮1 */;
inline constexpr const char* kEditorInsertPicture =
    "\xb0\xb4\xc5\xa5"
    "2" /* 按钮2 */;
inline constexpr const char* kEditorCategory =
    "\xb1\xe0\xbc\xad\xbf\xf2"
    "2" /* 编辑框2 */;
inline constexpr const char* kEditorCategoryLabel =
    "\xb1\xea\xc7\xa9"
    "2" /* 标签2 */;
inline constexpr const char* kEditorNumber =
    "\xb1\xe0\xbc\xad\xbf\xf2"
    "1" /* 编辑框1 */;
inline constexpr const char* kEditorNumberLabel =
    "\xb1\xea\xc7\xa9"
    "1" /* 标签1 */;

// Settings window.
inline constexpr const char* kSettingsName = "\xbf\xcd\xb7\xfe\xbf\xf2" /* 客服框 */;
inline constexpr const char* kSettingsNameLabel =
    "\xb1\xea\xc7\xa9"
    "1" /* 标签1 */;
inline constexpr const char* kSettingsHotKey = "\xc8\xc8\xbc\xfc\xbf\xf2" /* 热键框 */;
inline constexpr const char* kSettingsHotKeyLabel =
    "\xb1\xea\xc7\xa9"
    "2" /* 标签2 */;
inline constexpr const char* kSettingsSave =
    "\xb0\xb4\xc5\xa5"
    "1" /* 按钮1 */;
inline constexpr const char* kSettingsCancel =
    "\xb0\xb4\xc5\xa5"
    "2" /* 按钮2 */;
inline constexpr const char* kSettingsStatus = "\xc9\xe8\xd6\xc3\xd7\xb4\xcc\xac" /* 设置状态 */;

// Note history window.
inline constexpr const char* kNoteHistoryContact =
    "\xb1\xea\xc7\xa9"
    "1" /* 标签1 */;
inline constexpr const char* kNoteHistoryList =
    "\xb3\xac\xbc\xb6\xc1\xd0\xb1\xed\xbf\xf2"
    "1" /* 超级列表框1 */;
inline constexpr const char* kNoteHistoryText =
    "\xb1\xe0\xbc\xad\xbf\xf2"
    "1" /* 编辑框1 */;
inline constexpr const char* kNoteHistoryRestore =
    "\xb0\xb4\xc5\xa5"
    "1" /* 按钮1 */;
inline constexpr const char* kNoteHistoryClose =
    "\xb0\xb4\xc5\xa5"
    "2" /* 按钮2 */;

}  // namespace veskaro::ui::names
