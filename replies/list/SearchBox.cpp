#include "replies/list/SearchBox.h"

#include <algorithm>

#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using ui::Keystroke;
namespace keys = ui::keys;

}  // namespace

void SearchBox::bindEvents() {
    layer_.bind(names::kMainWindow, names::kSearchBox, ui::Event::TextChanged, [this] {
        list_.showSearch(layer_.text(names::kMainWindow, names::kSearchBox, ui::Property::Text));
    });
    layer_.bindKeys(names::kMainWindow, names::kSearchBox,
                    [this](const Keystroke& key) { return boxKey(key); });
    layer_.bindKeys(names::kMainWindow, {},
                    [this](const Keystroke& key) { return windowKey(key); });
}

void SearchBox::summon() {
    layer_.bringToFront(names::kMainWindow);
    layer_.focus(names::kMainWindow, names::kSearchBox);
    layer_.selectAllText(names::kMainWindow, names::kSearchBox);
}

bool SearchBox::windowKey(const Keystroke& key) {
    if (key != Keystroke{'F', ui::kCtrl}) return false;
    summon();
    return true;
}

bool SearchBox::boxKey(const Keystroke& key) {
    if (key == Keystroke{keys::kDown, 0}) {
        moveSelection(1);
    } else if (key == Keystroke{keys::kUp, 0}) {
        moveSelection(-1);
    } else if (key.key == keys::kEnter && (key.modifiers == 0 || key.modifiers == ui::kCtrl)) {
        paste(std::max(list_.selectedRow(), 0), key.modifiers == ui::kCtrl);
    } else if (key.modifiers == ui::kAlt && key.key >= '1' && key.key <= '9') {
        paste(key.key - '1', false);
    } else if (key == Keystroke{keys::kEscape, 0}) {
        escape();
    } else {
        return false;
    }
    return true;
}

// From no selection, either key selects the first row; the ends hold.
void SearchBox::moveSelection(int32_t step) {
    const int32_t count = list_.shownRows();
    if (count == 0) return;
    const int32_t selected = list_.selectedRow();
    list_.select(selected < 0 ? 0 : std::clamp(selected + step, 0, count - 1));
}

// A row that is not shown pastes nothing, not an empty reply.
void SearchBox::paste(int32_t row, bool pressEnter) {
    if (row < 0 || row >= list_.shownRows()) return;
    const ShownRow shown = list_.row(row);
    sender_.send(shown.body, pressEnter, shown.serial);
}

void SearchBox::escape() {
    if (!layer_.text(names::kMainWindow, names::kSearchBox, ui::Property::Text).empty()) {
        layer_.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
        return;
    }
    const platform::WindowHandle client = client_.find();
    const platform::WindowShow show =
        client ? windows_.windowShow(client) : platform::WindowShow::Gone;
    // A client in the tray stays there: the operator did not ask for it.
    if (show == platform::WindowShow::Gone || show == platform::WindowShow::Hidden) return;
    if (show == platform::WindowShow::Minimised) windows_.restoreWindow(client);
    client_.bringForward(client);
}

}  // namespace veskaro::replies
