// The system-wide key that calls the search box up from any program: Ctrl+Alt+Space, or
// the key the line 热键= of the operator's settings file names (%APPDATA%\Veskaro\Veskaro.ini,
// read by OperatorSettings.h; e.g. 热键=Ctrl+Shift+F; ui/KeystrokeText.h says which
// keys). A line that names no such key leaves the default, and a key another program
// holds leaves none; the red status line 粘贴状态 says either, and Veskaro goes on without.
//
// Threads: UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/OperatorSettings.h"
#include "ui/Keystroke.h"
#include "ui/WindowLayer.h"

namespace veskaro::settings {

// Registers the chosen key for the main window, pressed calling the box up, and says in
// the status line what kept it from the operator's key (choice.problem). The key registered; nullopt when
// another program holds it.
std::optional<ui::Keystroke> registerSearchHotKey(ui::WindowLayer& layer,
                                                  const HotKeyChoice& choice, ui::Handler pressed);

// The key registered now, and the operator's changes to it.
class SearchHotKey {
public:
    SearchHotKey(ui::WindowLayer& layer, ui::Handler pressed)
        : layer_(layer), pressed_(std::move(pressed)) {}

    // Once the main window is open: the key the settings chose (chooseHotKey).
    void start(const HotKeyChoice& choice);
    // The operator saved key: it takes the place of the one registered, as the next start
    // would register it. False when another program holds it: the status line names it,
    // and no key is registered. Otherwise what the status line said of the key goes.
    bool change(const ui::Keystroke& key);
    std::optional<ui::Keystroke> registered() const { return registered_; }

private:
    ui::WindowLayer& layer_;
    ui::Handler pressed_;
    std::optional<ui::Keystroke> registered_;
};

}  // namespace veskaro::settings
