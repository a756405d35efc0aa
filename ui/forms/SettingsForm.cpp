#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::ui {

WindowForm settingsForm() {
    WindowForm form;
    form.name = names::kSettingsWindow;
    form.caption = "\xc9\xe8\xd6\xc3" /* 设置 */;
    form.outerWidth = 380;
    form.outerHeight = 220;
    form.owner = names::kMainWindow;
    add(form, names::kSettingsNameLabel, ControlKind::Label, 12, 14, 64, 26,
        "\xbf\xcd\xb7\xfe" /* 客服 */);
    add(form, names::kSettingsName, ControlKind::EditBox, 84, 14, 272, 26);
    add(form, names::kSettingsHotKeyLabel, ControlKind::Label, 12, 52, 64, 26,
        "\xc8\xc8\xbc\xfc" /* 热键 */);
    // Left empty it is the default key, which its hint shows.
    add(form, names::kSettingsHotKey, ControlKind::EditBox, 84, 52, 272, 26).cueText =
        "Ctrl+Alt+Space";
    add(form, names::kSettingsStatus, ControlKind::Label, 12, 88, 344, 24).textColor = kRed;
    add(form, names::kSettingsSave, ControlKind::Button, 164, 124, 88, 34,
        "\xb1\xa3\xb4\xe6" /* 保存 */);
    add(form, names::kSettingsCancel, ControlKind::Button, 268, 124, 88, 34,
        "\xc8\xa1\xcf\xfb" /* 取消 */);
    for (ControlForm& c : form.controls) c.font = {Font::Kind::Pixels, 16, {}};
    return form;
}

}  // namespace veskaro::ui
