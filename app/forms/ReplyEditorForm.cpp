#include "app/forms/Forms.h"

#include "app/forms/Names.h"

namespace veskaro::app {

// Every control uses the 19-pixel font; labels are black and left-aligned.
WindowForm replyEditorForm() {
    WindowForm form;
    form.name = names::kReplyEditor;
    form.caption = "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4" /* 常用回复 */;
    form.outerWidth = 293;
    form.outerHeight = 513;
    {
        ControlForm c;
        c.name = names::kEditorBody;
        c.kind = ControlKind::EditBox;
        c.left = 8, c.top = 200, c.width = 264, c.height = 224;
        c.multiLine = true;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kEditorBodyLabel;
        c.kind = ControlKind::Label;
        c.left = 8, c.top = 160, c.width = 88, c.height = 32;
        c.text = "\xd5\xfd\xce\xc4" /* 正文 */;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kEditorSave;
        c.kind = ControlKind::Button;
        c.left = 176, c.top = 432, c.width = 96, c.height = 40;
        c.text = "\xb1\xa3\xb4\xe6" /* 保存 */;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kEditorCategory;
        c.kind = ControlKind::EditBox;
        c.left = 8, c.top = 120, c.width = 264, c.height = 40;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kEditorCategoryLabel;
        c.kind = ControlKind::Label;
        c.left = 8, c.top = 88, c.width = 88, c.height = 32;
        c.text = "\xb7\xd6\xc0\xe0" /* 分类 */;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kEditorNumber;
        c.kind = ControlKind::EditBox;
        c.left = 8, c.top = 40, c.width = 264, c.height = 40;
        c.disabled = true;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    {
        ControlForm c;
        c.name = names::kEditorNumberLabel;
        c.kind = ControlKind::Label;
        c.left = 8, c.top = 8, c.width = 232, c.height = 32;
        c.text = "\xb1\xe0\xba\xc5\xa3\xa8\xce\xde\xd0\xe8\xcc\xee\xd0\xb4\xa3\xa9" /* 编号（无需填写） */;
        c.disabled = true;
        c.font = {Font::Kind::Pixels, 19, {}};
        form.controls.push_back(std::move(c));
    }
    return form;
}

}  // namespace veskaro::app
