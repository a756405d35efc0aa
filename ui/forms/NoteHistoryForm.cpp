#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::ui {

// The versions of one contact's note, newest first, and the chosen one's whole text.
WindowForm noteHistoryForm() {
    WindowForm form;
    form.name = names::kNoteHistoryWindow;
    form.caption = "\xb1\xb8\xd7\xa2\xc0\xfa\xca\xb7" /* 备注历史 */;
    form.outerWidth = 420;
    form.outerHeight = 460;
    form.owner = names::kMainWindow;
    add(form, names::kNoteHistoryContact, ControlKind::Label, 12, 10, 390, 24);
    // The widths leave room for the scroll bar of 50 versions.
    add(form, names::kNoteHistoryList, ControlKind::ListControl, 12, 40, 390, 150).columns = {
        {"\xca\xb1\xbc\xe4" /* 时间 */, 140},
        {"\xbf\xcd\xb7\xfe" /* 客服 */, 110},
        {"\xb5\xe7\xc4\xd4" /* 电脑 */, 110}};
    {
        ControlForm& c =
            add(form, names::kNoteHistoryText, ControlKind::EditBox, 12, 198, 390, 170);
        c.multiLine = true;
        c.readOnly = true;
    }
    add(form, names::kNoteHistoryRestore, ControlKind::Button, 206, 380, 88, 34,
        "\xbb\xd6\xb8\xb4" /* 恢复 */);
    add(form, names::kNoteHistoryClose, ControlKind::Button, 314, 380, 88, 34,
        "\xb9\xd8\xb1\xd5" /* 关闭 */);
    for (ControlForm& c : form.controls) c.font = {Font::Kind::Pixels, 16, {}};
    return form;
}

}  // namespace veskaro::ui
