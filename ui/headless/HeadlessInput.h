// The operator's actions on the headless layer's windows, each raising what the Win32
// controls raise: an event (a click, a timer's tick) to the handler bound to it, a key to
// the handlers bound to keys and then to the platform, typing, a pick in a combo box's
// list, a system-wide key, and a close past the window's close guard.
//
// Threads: the layer calls it holding the UI turn, so every handler runs there. Its mutex
// guards the bindings, key handlers and close guards; neither it nor the store's mutex is
// held while a handler, key handler or close guard runs.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "ui/WindowLayer.h"
#include "ui/headless/HeadlessStore.h"

namespace veskaro::ui {

class HeadlessInput {
public:
    explicit HeadlessInput(HeadlessStore& store) : store_(store) {}

    void bind(std::string_view window, std::string_view control, Event event, Handler handler);
    void bindKeys(std::string_view window, std::string_view control, KeyHandler handler);
    void guardClose(std::string_view window, std::function<bool()> mayClose);
    Handler handlerFor(std::string_view window, std::string_view control, Event event) const;

    // Runs the handler bound to the event of an open window.
    void raise(std::string_view window, std::string_view control, Event event);
    // TextChanged; a rich edit box raises no change while its own change handler runs.
    void raiseTextChanged(std::string_view window, std::string_view control);
    // The bound key handlers first, then the platform: Esc alone closes the window,
    // Enter alone breaks the line of a multi-line box the operator may write in.
    void pressKey(std::string_view window, std::string_view control, const Keystroke& key);
    // The system-wide key, to the open window that registered it.
    void pressHotKey(const Keystroke& key);
    // Typing replaces a whole text selected, then goes at the end as far as the box's
    // limit lets it; a disabled or read-only box takes none.
    void type(std::string_view window, std::string_view control, std::string_view text);
    void pick(std::string_view window, std::string_view control, std::string_view entry);
    // Asks the close guard first, then raises WillBeDestroyed and takes the window away.
    void close(std::string_view window);

private:
    using BindingKey = std::tuple<std::string, std::string, Event>;

    KeyHandler keyHandlerFor(std::string_view window, std::string_view control) const;

    HeadlessStore& store_;
    mutable std::mutex mutex_;
    std::map<BindingKey, Handler> bindings_;
    std::map<std::pair<std::string, std::string>, KeyHandler> keyHandlers_;
    std::map<std::string, std::function<bool()>, std::less<>> closeGuards_;
    std::set<std::string, std::less<>> guarding_;  // windows whose close guard runs now
};

}  // namespace veskaro::ui
