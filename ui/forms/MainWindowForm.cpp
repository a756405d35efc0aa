#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::ui {

namespace {
Font pixels(int32_t height) { return {Font::Kind::Pixels, height, {}}; }
}  // namespace

// Controls in stored order: the earlier of two overlapping controls lies on top.
WindowForm mainWindowForm() {
    WindowForm form;
    form.name = names::kMainWindow;
    form.caption = "Veskaro";
    form.outerWidth = 342;
    form.outerHeight = 750;
    form.ownIcon = true;
    form.systemMenuItems = {names::kImportRepliesItem, names::kExportRepliesItem,
                            names::kBackupItem, names::kSettingsItem};
    {
        ControlForm& c =
            add(form, names::kVersionLabel, ControlKind::Label, 0, 684, 336, 16,
                "\xca\xca\xd3\xc3\xd3\xda\xce\xa2\xd0\xc5 2.9.5.41" /* 适用于微信 2.9.5.41 */);
        c.textColor = kGrey;
        c.align = Align::Center;
    }
    {
        ControlForm& c = add(form, names::kNoteBox, ControlKind::RichEditBox, -1, 32, 338, 288);
        c.multiLine = true;
        c.maxChars = 512;
        c.font = {Font::Kind::Face, 9, "\xcb\xce\xcc\xe5" /* 宋体 */};
    }
    add(form, names::kAddButton, ControlKind::Button, 200, 350, 64, 32,
        "\xd0\xc2\xd4\xf6" /* 新增 */);
    {
        ControlForm& c = add(form, names::kWxidLabel, ControlKind::Label, 120, 25, 208, 18);
        c.shown = false;
        c.textColor = kGrey;
        c.align = Align::Right;
        c.font = pixels(10);
    }
    {
        ControlForm& c = add(form, names::kNoteStatus, ControlKind::Label, 248, 321, 80, 24);
        c.textColor = kBlue;
        c.align = Align::Right;
    }
    {
        // Says why a reply did not reach the client; empty while pastes land.
        ControlForm& c = add(form, names::kPasteStatus, ControlKind::Label, 8, 321, 236, 24);
        c.textColor = kRed;
        c.align = Align::Left;
    }
    {
        ControlForm& c = add(form, names::kNicknameLabel, ControlKind::Label, 62, 0, 272, 32);
        c.textColor = kBlue;
        c.align = Align::Left;
        c.font = pixels(16);
    }
    {
        ControlForm& c = add(form, names::kCurrentLabel, ControlKind::Label, 0, -1, 56, 32,
                             "\xb5\xb1\xc7\xb0WX\xa3\xba" /* 当前WX： */);
        c.textColor = kGrey;
        c.align = Align::Left;
        c.font = pixels(16);
    }
    {
        ControlForm& c = add(form, names::kCategoryCombo, ControlKind::ComboBox, 8, 353, 176, 28);
        c.font = pixels(16);
        c.dropHeight = 160;
        c.entries = {""};
    }
    {
        // Right above the list, which starts lower by the box's height.
        ControlForm& c = add(form, names::kSearchBox, ControlKind::EditBox, 0, 384, 336, 24);
        c.font = pixels(16);
        c.cueText = "\xcb\xd1\xcb\xf7\xbb\xd8\xb8\xb4 (Ctrl+F)" /* 搜索回复 (Ctrl+F) */;
    }
    {
        ControlForm& c = add(form, names::kReplyList, ControlKind::ListControl, 0, 408, 336, 328);
        c.columns = {{"\xd0\xf2\xba\xc5" /* 序号 */, 40},
                     {"\xb7\xd6\xc0\xe0" /* 分类 */, 80},
                     {"\xd5\xfd\xce\xc4" /* 正文 */, 300}};
    }
    {
        ControlForm& c = add(form, names::kTimer, ControlKind::Timer, 0, 0, 0, 0);
        c.shown = false;
        c.intervalMs = 500;
    }
    add(form, names::kRefreshButton, ControlKind::Button, 264, 350, 64, 32,
        "\xcb\xa2\xd0\xc2" /* 刷新 */);
    form.menu = {{names::kReplyMenu,
                  false,
                  {{names::kSendItem, true, {}},
                   {names::kEditItem, true, {}},
                   {names::kDeleteItem, true, {}}}},
                 {names::kNoteMenu, false, {{names::kNoteHistoryItem, true, {}}}}};
    return form;
}

}  // namespace veskaro::ui
