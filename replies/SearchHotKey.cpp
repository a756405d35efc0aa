/*
 * Registers the search hot key on the main window, later swaps it for another, and reports trouble
 * in the paste status caption. At start the settings text passes through chooseHotKey to
 * registration; change() takes a ready keystroke and reads no settings. Both leave in registered_
 * the key the window layer accepted, or nothing, and change() relies on it to know what to
 * unregister.
 */
#include "replies/SearchHotKey.h"

#include "platform/Cp936.h"
#include "replies/OperatorSettings.h"
#include "ui/KeystrokeText.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
constexpr const char* kHotKeyWord = "\xc8\xc8\xbc\xfc" /* 热键 */;
constexpr const char* kHeldElsewhere =
    "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfb\xb3\xcc\xd0\xf2\xd5\xbc\xd3\xc3" /* 已被其他程序占用 */;
// Begins with the same four bytes as kHotKeyWord: change() finds a message to clear by that
// prefix.
constexpr const char* kInvalidSetting =
    "\xc8\xc8\xbc\xfc\xc9\xe8\xd6\xc3\xce\xde\xd0\xa7\xa3\xba" /* 热键设置无效： */;
constexpr const char* kUsing = "\xa3\xac\xca\xb9\xd3\xc3 " /* ，使用 */;

std::string heldElsewhere(const ui::Keystroke& key) {
    return std::string(kHotKeyWord) + " " + ui::keystrokeText(key) + " " + kHeldElsewhere;
}

}  // namespace

HotKeyChoice chooseHotKey(const std::optional<std::string>& settingsFile) {
    if (!settingsFile) return {};
    const std::optional<std::string> written = parseOperatorSettings(*settingsFile).hotKey;
    if (!written) return {};
    if (std::optional<ui::Keystroke> key = ui::parseKeystroke(*written)) return {*key, {}};
    // The caption takes CP936; a setting that does not convert shows as "?".
    const std::string shown = platform::cp936FromUtf8(*written).value_or("?");
    return {kDefaultHotKey, kInvalidSetting + shown + kUsing + ui::keystrokeText(kDefaultHotKey)};
}

std::optional<ui::Keystroke> registerSearchHotKey(ui::WindowLayer& layer,
                                                  const std::optional<std::string>& settingsFile,
                                                  ui::Handler pressed) {
    HotKeyChoice choice = chooseHotKey(settingsFile);
    std::string status = choice.problem;
    std::optional<ui::Keystroke> registered;
    if (layer.registerHotKey(names::kMainWindow, choice.key, std::move(pressed))) {
        registered = choice.key;
    } else {
        // Replaces a complaint about the setting: when the fallback key is refused too, only the
        // refusal shows.
        status = heldElsewhere(choice.key);
    }
    if (!status.empty())
        layer.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption, status);
    return registered;
}

void SearchHotKey::start(const std::optional<std::string>& settingsFile) {
    registered_ = registerSearchHotKey(layer_, settingsFile, pressed_);
}

bool SearchHotKey::change(const ui::Keystroke& key) {
    // An empty registered_ differs from every key, so after a refusal even the former key is
    // registered anew.
    if (registered_ != key) {
        if (registered_) layer_.unregisterHotKey(names::kMainWindow, *registered_);
        registered_.reset();
        if (!layer_.registerHotKey(names::kMainWindow, key, pressed_)) {
            layer_.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption,
                       heldElsewhere(key));
            return false;
        }
        registered_ = key;
    }
    // Every message of the key starts with its word; a paste's is left.
    const std::string status =
        layer_.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption);
    // Also reached with the key unchanged: choosing the default already in use clears the
    // invalid-setting message.
    if (status.rfind(kHotKeyWord, 0) == 0)
        layer_.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption, std::string());
    return true;
}

}  // namespace veskaro::replies
