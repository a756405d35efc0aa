/*
 * Keeps one system-wide key registered for the main window and reports trouble with it in the
 * status line that paste messages share. start registers the key the settings chose; change swaps
 * it later with the same handler. registered_ links the two: it holds the key to give up, or
 * nothing after a failure.
 */
#include "settings/SearchHotKey.h"

#include "platform/Cp936.h"
#include "ui/KeystrokeText.h"
#include "ui/forms/Names.h"

namespace veskaro::settings {

namespace {

namespace names = ui::names;
constexpr const char* kHotKeyWord = "\xc8\xc8\xbc\xfc" /* 热键 */;
constexpr const char* kHeldElsewhere =
    "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfb\xb3\xcc\xd0\xf2\xd5\xbc\xd3\xc3" /* 已被其他程序占用 */;

std::string heldElsewhere(const ui::Keystroke& key) {
    return std::string(kHotKeyWord) + " " + ui::keystrokeText(key) + " " + kHeldElsewhere;
}

}  // namespace

std::optional<ui::Keystroke> registerSearchHotKey(ui::WindowLayer& layer,
                                                  const HotKeyChoice& choice, ui::Handler pressed) {
    std::string status = choice.problem;
    std::optional<ui::Keystroke> registered;
    if (layer.registerHotKey(names::kMainWindow, choice.key, std::move(pressed))) {
        registered = choice.key;
    } else {
        // Replaces choice.problem: when the file names Ctrl+V and another program holds the
        // default, only the held key is reported.
        status = heldElsewhere(choice.key);
    }
    if (!status.empty())
        layer.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption, status);
    return registered;
}

void SearchHotKey::start(const HotKeyChoice& choice) {
    // pressed_ is copied, not moved, as change needs it again.
    registered_ = registerSearchHotKey(layer_, choice, pressed_);
}

bool SearchHotKey::change(const ui::Keystroke& key) {
    // After a failure registered_ is empty and so differs from every key: saving the same key
    // again makes a new attempt.
    if (registered_ != key) {
        if (registered_) layer_.unregisterHotKey(names::kMainWindow, *registered_);
        // Cleared before the attempt, so that a failure does not leave a key here that is already
        // given up.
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
    if (status.rfind(kHotKeyWord, 0) == 0)
        layer_.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption, std::string());
    return true;
}

}  // namespace veskaro::settings
