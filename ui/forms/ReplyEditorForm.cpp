#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::ui {

WindowForm replyEditorForm() {
    WindowForm form;
    form.name = names::kReplyEditor;
    form.caption = "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4" /* 常用回复 */;
    form.outerWidth = 293;
    form.outerHeight = 513;
    add(form, names::kEditorBody, ControlKind::EditBox, 8, 200, 264, 224).multiLine = true;
    add(form, names::kEditorBodyLabel, ControlKind::Label, 8, 160, 88, 32,
        "\xd5\xfd\xce\xc4" /* 正文 */);
    add(form, names::kEditorSave, ControlKind::Button, 176, 432, 96, 40,
        "\xb1\xa3\xb4\xe6" /* 保存 */);
    // Left of 保存, under the body box: the window keeps its size.
    add(form, names::kEditorInsertPicture, ControlKind::Button, 8, 432, 96, 40,
        "\xb2\xe5\xc8\xeb\xcd\xbc\xc6\xac" /* 插入图片 */);
    add(form, names::kEditorCategory, ControlKind::EditBox, 8, 120, 264, 40);
    add(form, names::kEditorCategoryLabel, ControlKind::Label, 8, 88, 88, 32,
        "\xb7\xd6\xc0\xe0" /* 分类 */);
    // The number box is written by the editor only.
    add(form, names::kEditorNumber, ControlKind::EditBox, 8, 40, 264, 40).disabled = true;
    add(form, names::kEditorNumberLabel, ControlKind::Label, 8, 8, 232, 32,
        "\xb1\xe0\xba\xc5\xa3\xa8\xce\xde\xd0\xe8\xcc\xee\xd0\xb4\xa3\xa9" /* 编号（无需填写） */)
        .disabled = true;
    // Every control uses the 19-pixel font; labels are black and left-aligned.
    for (ControlForm& c : form.controls) c.font = {Font::Kind::Pixels, 19, {}};
    return form;
}

}  // namespace veskaro::ui
