#include "app/forms/Forms.h"

#include "app/forms/Names.h"

namespace veskaro::app {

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
    {
        ControlForm c;
        c.name = names::kVersionLabel;
        c.kind = ControlKind::Label;
        c.left = 0, c.top = 684, c.width = 336, c.height = 16;
        c.text = "\xca\xca\xd3\xc3\xd3\xda\xce\xa2\xd0\xc5 2.9.5.41" /* 适用于微信 2.9.5.41 */;
        c.textColor = kGrey; c.align = Align::Center;
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kNoteBox;
        c.kind = ControlKind::RichEditBox;
        c.left = -1, c.top = 32, c.width = 338, c.height = 288;
        c.multiLine = true; c.maxChars = 512; c.font = {Font::Kind::Face, 9, "\xcb\xce\xcc\xe5" /* 宋体 */};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kAddButton;
        c.kind = ControlKind::Button;
        c.left = 200, c.top = 350, c.width = 64, c.height = 32;
        c.text = "\xd0\xc2\xd4\xf6" /* 新增 */;
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kWxidLabel;
        c.kind = ControlKind::Label;
        c.left = 120, c.top = 25, c.width = 208, c.height = 18;
        c.shown = false;
        c.textColor = kGrey; c.align = Align::Right; c.font = pixels(10);
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kNoteStatus;
        c.kind = ControlKind::Label;
        c.left = 248, c.top = 321, c.width = 80, c.height = 24;
        c.textColor = kBlue; c.align = Align::Right;
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kNicknameLabel;
        c.kind = ControlKind::Label;
        c.left = 62, c.top = 0, c.width = 272, c.height = 32;
        c.textColor = kBlue; c.align = Align::Left; c.font = pixels(16);
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kCurrentLabel;
        c.kind = ControlKind::Label;
        c.left = 0, c.top = -1, c.width = 56, c.height = 32;
        c.text = "\xb5\xb1\xc7\xb0WX\xa3\xba" /* 当前WX： */;
        c.textColor = kGrey; c.align = Align::Left; c.font = pixels(16);
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kCategoryCombo;
        c.kind = ControlKind::ComboBox;
        c.left = 8, c.top = 353, c.width = 176, c.height = 28;
        c.font = pixels(16); c.dropHeight = 160; c.entries = {""};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kReplyList;
        c.kind = ControlKind::ListControl;
        c.left = 0, c.top = 384, c.width = 336, c.height = 352;
        c.columns = {{"\xd0\xf2\xba\xc5" /* 序号 */, 40}, {"\xb7\xd6\xc0\xe0" /* 分类 */, 80}, {"\xd5\xfd\xce\xc4" /* 正文 */, 300}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kTimer;
        c.kind = ControlKind::Timer;
        c.left = 0, c.top = 0, c.width = 0, c.height = 0;
        c.shown = false;
        c.intervalMs = 500;
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kRefreshButton;
        c.kind = ControlKind::Button;
        c.left = 264, c.top = 350, c.width = 64, c.height = 32;
        c.text = "\xcb\xa2\xd0\xc2" /* 刷新 */;
        form.controls.push_back(std::move(c));
    }
    form.menu = {{names::kReplyMenu, false, {{names::kSendItem, true, {}}, {names::kEditItem, true, {}}, {names::kDeleteItem, true, {}}}}};
    return form;
}

}  // namespace veskaro::app
