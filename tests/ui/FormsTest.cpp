#include <gtest/gtest.h>

#include "platform/Cp936.h"
#include "ui/forms/Forms.h"

namespace veskaro::ui {
namespace {

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

struct Placed {
    const char* name;
    ControlKind kind;
    int32_t left, top, width, height;
    bool shown;
    const char* text;
};

void expectControls(const WindowForm& form, const std::vector<Placed>& expected) {
    ASSERT_EQ(form.controls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Placed& e = expected[i];
        const ControlForm& c = form.controls[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.name, cp936(e.name));
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(std::tie(c.left, c.top, c.width, c.height),
                  std::tie(e.left, e.top, e.width, e.height));
        EXPECT_EQ(c.shown, e.shown);
        EXPECT_EQ(c.text, cp936(e.text));
    }
}

TEST(Forms, MainWindow_ControlsInStackingOrderWithPlacesAndTexts) {
    const WindowForm form = mainWindowForm();
    EXPECT_EQ(form.caption, "Veskaro");
    EXPECT_EQ(form.outerWidth, 342);
    EXPECT_EQ(form.outerHeight, 750);
    EXPECT_TRUE(form.ownIcon);
    using K = ControlKind;
    expectControls(form, {
                             {"标签2", K::Label, 0, 684, 336, 16, true, "适用于微信 2.9.5.41"},
                             {"编辑框1", K::RichEditBox, -1, 32, 338, 288, true, ""},
                             {"按钮2", K::Button, 200, 350, 64, 32, true, "新增"},
                             {"微信用户WXID", K::Label, 120, 25, 208, 18, false, ""},
                             {"便签状态", K::Label, 248, 321, 80, 24, true, ""},
                             {"粘贴状态", K::Label, 8, 321, 236, 24, true, ""},
                             {"微信用户昵称", K::Label, 62, 0, 272, 32, true, ""},
                             {"标签1", K::Label, 0, -1, 56, 32, true, "当前WX："},
                             {"组合框1", K::ComboBox, 8, 353, 176, 28, true, ""},
                             {"搜索框", K::EditBox, 0, 384, 336, 24, true, ""},
                             {"超级列表框1", K::ListControl, 0, 408, 336, 328, true, ""},
                             {"时钟1", K::Timer, 0, 0, 0, 0, false, ""},
                             {"按钮1", K::Button, 264, 350, 64, 32, true, "刷新"},
                         });
}

TEST(Forms, MainWindow_ControlSettings) {
    const WindowForm form = mainWindowForm();
    const ControlForm& note = *form.control(cp936("编辑框1"));
    EXPECT_TRUE(note.multiLine);
    EXPECT_EQ(note.maxChars, 512);
    EXPECT_EQ(note.font, (Font{Font::Kind::Face, 9, cp936("宋体")}));
    const ControlForm& wxid = *form.control(cp936("微信用户WXID"));
    EXPECT_EQ(wxid.textColor, kGrey);
    EXPECT_EQ(wxid.align, Align::Right);
    EXPECT_EQ(wxid.font, (Font{Font::Kind::Pixels, 10, {}}));
    const ControlForm& status = *form.control(cp936("便签状态"));
    EXPECT_EQ(status.textColor, kBlue);
    EXPECT_EQ(status.align, Align::Right);
    EXPECT_EQ(status.font.kind, Font::Kind::DefaultGui);
    EXPECT_EQ(form.control(cp936("微信用户昵称"))->font, (Font{Font::Kind::Pixels, 16, {}}));
    EXPECT_EQ(form.control(cp936("标签1"))->textColor, kGrey);
    EXPECT_EQ(form.control(cp936("标签2"))->align, Align::Center);
    const ControlForm& combo = *form.control(cp936("组合框1"));
    EXPECT_EQ(combo.dropHeight, 160);
    EXPECT_EQ(combo.entries, std::vector<std::string>{""});
    const ControlForm& list = *form.control(cp936("超级列表框1"));
    ASSERT_EQ(list.columns.size(), 3u);
    EXPECT_EQ(list.columns[0].header, cp936("序号"));
    EXPECT_EQ(list.columns[1].header, cp936("分类"));
    EXPECT_EQ(list.columns[2].header, cp936("正文"));
    EXPECT_EQ(list.columns[0].width + list.columns[1].width + list.columns[2].width, 420);
    EXPECT_EQ(form.control(cp936("时钟1"))->intervalMs, 500);
    const ControlForm& search = *form.control(cp936("搜索框"));
    EXPECT_FALSE(search.multiLine);
    EXPECT_EQ(search.cueText, cp936("搜索回复 (Ctrl+F)"));
    EXPECT_EQ(search.font, (Font{Font::Kind::Pixels, 16, {}}));

    ASSERT_EQ(form.menu.size(), 1u);
    EXPECT_EQ(form.menu[0].name, cp936("回复"));
    EXPECT_FALSE(form.menu[0].visible);
    ASSERT_EQ(form.menu[0].children.size(), 3u);
    EXPECT_EQ(form.menu[0].children[0].name, cp936("发送"));
    EXPECT_EQ(form.menu[0].children[1].name, cp936("编辑"));
    EXPECT_EQ(form.menu[0].children[2].name, cp936("删除"));
}

TEST(Forms, ReplyEditor_ControlsInStackingOrderWithPlacesAndTexts) {
    const WindowForm form = replyEditorForm();
    EXPECT_EQ(form.caption, cp936("常用回复"));
    EXPECT_EQ(form.outerWidth, 293);
    EXPECT_EQ(form.outerHeight, 513);
    EXPECT_FALSE(form.ownIcon);
    EXPECT_TRUE(form.menu.empty());
    using K = ControlKind;
    expectControls(form, {
                             {"编辑框3", K::EditBox, 8, 200, 264, 224, true, ""},
                             {"标签3", K::Label, 8, 160, 88, 32, true, "正文"},
                             {"按钮1", K::Button, 176, 432, 96, 40, true, "保存"},
                             {"按钮2", K::Button, 8, 432, 96, 40, true, "插入图片"},
                             {"编辑框2", K::EditBox, 8, 120, 264, 40, true, ""},
                             {"标签2", K::Label, 8, 88, 88, 32, true, "分类"},
                             {"编辑框1", K::EditBox, 8, 40, 264, 40, true, ""},
                             {"标签1", K::Label, 8, 8, 232, 32, true, "编号（无需填写）"},
                         });
    for (const ControlForm& c : form.controls) {
        EXPECT_EQ(c.font, (Font{Font::Kind::Pixels, 19, {}}));
        EXPECT_EQ(c.textColor, kBlack);
    }
    EXPECT_TRUE(form.control(cp936("编辑框3"))->multiLine);
    EXPECT_FALSE(form.control(cp936("编辑框2"))->multiLine);
    EXPECT_TRUE(form.control(cp936("编辑框1"))->disabled);
    EXPECT_TRUE(form.control(cp936("标签1"))->disabled);
}

}  // namespace
}  // namespace veskaro::ui
