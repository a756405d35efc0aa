/*
 * Runs the settings window: choosing the menu item loads the form, its creation fills the boxes
 * from the settings file, and Save or Enter checks them, writes the file and then switches the
 * running hot key. prefill must come before save, since it leaves the name in two forms, as the
 * file has it and as the box shows it, which save compares. Text in the window is CP936, while the
 * settings are UTF-8.
 */
#include "settings/SettingsWindow.h"

#include "platform/Cp936.h"
#include "platform/Utf8.h"
#include "settings/OperatorSettings.h"
#include "settings/SettingsFile.h"
#include "ui/KeystrokeText.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::settings {

namespace {

namespace names = ui::names;

constexpr const char* kInvalidKey = "\xc8\xc8\xbc\xfc\xce\xde\xd0\xa7\xa3\xba" /* 热键无效： */;
constexpr const char* kKeyExample =
    "\xa3\xa8\xc0\xfd\xc8\xe7 Ctrl+Shift+F\xa3\xa9" /* （例如 Ctrl+Shift+F） */;
constexpr const char* kSaveFailed =
    "\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc\xa3\xbaVeskaro.ini \xce\xb4\xb8\xc4\xb6\xaf"
    /* 保存失败：Veskaro.ini 未改动 */;
constexpr const char* kUnreadable =
    "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1 Veskaro.ini" /* 无法读取 Veskaro.ini */;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

void SettingsWindow::bindEvents() {
    using ui::Event;
    layer_.bind(names::kMainWindow, names::kSettingsItem, Event::Chosen,
                [this] { layer_.load(ui::settingsForm()); });
    layer_.bind(names::kSettingsWindow, {}, Event::Created, [this] { prefill(); });
    layer_.bind(names::kSettingsWindow, names::kSettingsSave, Event::Clicked, [this] { save(); });
    layer_.bind(names::kSettingsWindow, names::kSettingsCancel, Event::Clicked,
                [this] { layer_.close(names::kSettingsWindow); });
    layer_.bindKeys(names::kSettingsWindow, {}, [this](const ui::Keystroke& key) {
        // Modifiers count in the comparison, so only Enter alone saves.
        if (key != ui::Keystroke{ui::keys::kEnter, 0}) return false;
        save();
        return true;
    });
}

void SettingsWindow::prefill() {
    using State = SettingsFileBytes::State;
    // Stays nullopt for no directory, a missing file or an unreadable one; the boxes then show an
    // empty name and the default key. Only the unreadable file gets a message.
    std::optional<std::string> bytes;
    if (dir_) {
        SettingsFileBytes file = readSettingsFile(files_, *dir_);
        if (file.state == State::Read) bytes = std::move(file.bytes);
        if (file.state == State::Unreadable) showStatus(kUnreadable);
    }
    fileName_ = bytes ? parseOperatorSettings(*bytes).operatorName : std::string();
    shownName_ = platform::cp936FromUtf16(platform::utf16FromUtf8Replacing(fileName_));
    layer_.set(names::kSettingsWindow, names::kSettingsName, ui::Property::Text, shownName_);
    // Shows the key chosen, not the line as written: with 热键=Ctrl+V in the file the box holds
    // Ctrl+Alt+Space, and Save writes that.
    layer_.set(names::kSettingsWindow, names::kSettingsHotKey, ui::Property::Text,
               ui::keystrokeText(chooseHotKey(bytes).key));
}

void SettingsWindow::save() {
    const std::string name =
        layer_.text(names::kSettingsWindow, names::kSettingsName, ui::Property::Text);
    const std::string keyText =
        layer_.text(names::kSettingsWindow, names::kSettingsHotKey, ui::Property::Text);
    OperatorSettings settings;
    // A name left untouched goes back as the file had it. Converting the box's text instead would
    // lose any character that CP936 lacks.
    settings.operatorName = name == shownName_ ? fileName_ : platform::utf8FromCp936(name);
    // An empty box means the default: settings.hotKey stays unset, so the file gets no 热键= line,
    // but the default key is still registered below.
    ui::Keystroke key = kDefaultHotKey;
    if (!trimmed(keyText).empty()) {
        const std::optional<ui::Keystroke> parsed = ui::parseKeystroke(keyText);
        if (!parsed || isReservedHotKey(*parsed)) {
            // A key that parsed was refused as reserved, and the message says so; text that names
            // no key gets an example instead. Nothing is written, and the window stays open for
            // another try.
            showStatus(kInvalidKey + keyText + (parsed ? kReservedHotKey : kKeyExample));
            return;
        }
        key = *parsed;
        // Written in the form keystrokeText gives, not as typed.
        settings.hotKey = ui::keystrokeText(key);
    }
    // The file comes before the key: when saving fails, the registered key is still the old one,
    // in step with the unchanged file.
    if (!dir_ || !saveOperatorSettings(files_, *dir_, settings)) {
        showStatus(kSaveFailed);
        return;
    }
    // Saved: a key another program holds is named in the main window, as at start-up.
    hotKey_.change(key);
    // Closes even if change returned false, since the settings are already saved.
    layer_.close(names::kSettingsWindow);
}

void SettingsWindow::showStatus(const std::string& text) {
    layer_.set(names::kSettingsWindow, names::kSettingsStatus, ui::Property::Caption, text);
}

}  // namespace veskaro::settings
