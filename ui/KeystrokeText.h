// A system-wide key as the operator writes it: modifiers and one key joined by '+'
// ("Ctrl+Alt+Space", "ctrl + shift + f"). Modifiers: Ctrl (or Control), Alt, Shift, Win;
// keys: a letter, a digit, Space, F1 to F24; letters of either case, spaces around each
// part. At least one of Ctrl, Alt and Win, so that the key never takes a typed character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/Keystroke.h"

namespace veskaro::ui {

// nullopt when the text names no such key, or a modifier twice. Only the view is read:
// it need not end in a NUL.
std::optional<Keystroke> parseKeystroke(std::string_view text);
// The written form: Ctrl+Alt+Shift+Win in that order, then the key ("Ctrl+Alt+Space").
std::string keystrokeText(const Keystroke& key);

}  // namespace veskaro::ui
