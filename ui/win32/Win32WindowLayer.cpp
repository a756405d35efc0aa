#include "ui/win32/Win32WindowLayer.h"

#include <algorithm>

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32FileDialog.h"
#include "ui/win32/Win32Menu.h"
#include "ui/win32/Win32MessageBox.h"
#include "ui/win32/Win32SystemKeys.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui {

Win32WindowLayer::Win32WindowLayer() = default;

// The windows go while every part is still there: their destruction comes back through
// the window procedure.
Win32WindowLayer::~Win32WindowLayer() { windows_.destroyAll(); }

void Win32WindowLayer::bind(std::string_view window, std::string_view control, Event event,
                            Handler handler) {
    bindings_.bind(window, control, event, std::move(handler));
}

bool Win32WindowLayer::load(const WindowForm& form) { return builder_.load(form); }

bool Win32WindowLayer::isOpen(std::string_view window) const {
    bool open = false;
    marshal_.run([&] { open = windows_.find(window) != nullptr; });
    return open;
}

Value Win32WindowLayer::get(std::string_view window, std::string_view control, Property property) {
    Value value;
    marshal_.run([&] { value = properties_.get(window, control, property); });
    return value;
}

void Win32WindowLayer::set(std::string_view window, std::string_view control, Property property,
                           const Value& value) {
    marshal_.run([&] { properties_.set(window, control, property, value); });
}

void Win32WindowLayer::messageBox(std::string_view text, std::string_view title) {
    win32::showMessageBox(text, title);
}

bool Win32WindowLayer::askYesNo(std::string_view text, std::string_view title) {
    return win32::askYesNo(text, title);
}

void Win32WindowLayer::close(std::string_view window) {
    marshal_.run([&] {
        if (win32::WindowState* open = windows_.find(window)) closing_.close(*open);
    });
}

void Win32WindowLayer::guardClose(std::string_view window, std::function<bool()> mayClose) {
    bindings_.guardClose(window, std::move(mayClose));
}

int Win32WindowLayer::run() { return loop_.run(); }

// The row, entry, menu and focus calls belong to the UI thread; from another one they
// are carried over like get and set.
void Win32WindowLayer::clearRows(std::string_view window, std::string_view control) {
    marshal_.run([&] { rows_.clear(window, control); });
}

int32_t Win32WindowLayer::appendRow(std::string_view window, std::string_view control,
                                    int32_t itemValue) {
    int32_t row = -1;
    marshal_.run([&] { row = rows_.append(window, control, itemValue); });
    return row;
}

void Win32WindowLayer::setCell(std::string_view window, std::string_view control, int32_t row,
                               int32_t column, std::string_view text) {
    marshal_.run([&] { rows_.setCell(window, control, row, column, text); });
}

std::string Win32WindowLayer::cell(std::string_view window, std::string_view control, int32_t row,
                                   int32_t column) {
    std::string text;
    marshal_.run([&] { text = rows_.cell(window, control, row, column); });
    return text;
}

int32_t Win32WindowLayer::rowValue(std::string_view window, std::string_view control, int32_t row) {
    int32_t value = 0;
    marshal_.run([&] { value = rows_.value(window, control, row); });
    return value;
}

int32_t Win32WindowLayer::rowCount(std::string_view window, std::string_view control) {
    int32_t count = 0;
    marshal_.run([&] { count = rows_.count(window, control); });
    return count;
}

void Win32WindowLayer::setRowKey(std::string_view window, std::string_view control, int32_t row,
                                 int32_t key) {
    marshal_.run([&] { rows_.setKey(window, control, row, key); });
}

int32_t Win32WindowLayer::rowKey(std::string_view window, std::string_view control, int32_t row) {
    int32_t key = 0;
    marshal_.run([&] { key = rows_.key(window, control, row); });
    return key;
}

void Win32WindowLayer::showRows(std::string_view window, std::string_view control,
                                std::shared_ptr<const RowSource> rows) {
    marshal_.run([&] { rows_.show(window, control, std::move(rows)); });
}

void Win32WindowLayer::holdRedraw(std::string_view window, std::string_view control, bool hold) {
    marshal_.run([&] {
        if (HWND found = windows_.controlWindow(window, control)) win32::holdDrawing(found, hold);
    });
}

void Win32WindowLayer::clearEntries(std::string_view window, std::string_view control) {
    marshal_.run([&] { entries_.clear(window, control); });
}

void Win32WindowLayer::addEntry(std::string_view window, std::string_view control,
                                std::string_view text) {
    marshal_.run([&] { entries_.add(window, control, text); });
}

void Win32WindowLayer::popupMenuAtCursor(std::string_view window, std::string_view menu, int32_t dx,
                                         int32_t dy) {
    marshal_.run([&] {
        if (win32::WindowState* open = windows_.find(window)) {
            win32::popUpAtCursor(*open, std::string(menu), dx, dy);
        }
    });
}

void Win32WindowLayer::focus(std::string_view window, std::string_view control) {
    marshal_.run([&] {
        if (HWND found = windows_.controlWindow(window, control)) SetFocus(found);
    });
}

void Win32WindowLayer::selectAllText(std::string_view window, std::string_view control) {
    marshal_.run([&] {
        if (HWND found = windows_.controlWindow(window, control, ControlKind::EditBox))
            win32::selectAllEditText(found);
    });
}

void Win32WindowLayer::replaceSelection(std::string_view window, std::string_view control,
                                        std::string_view text) {
    marshal_.run([&] {
        HWND box = textBox(window, control);
        if (box == nullptr) return;
        const std::wstring wide = win32::wideFromCp936(text);
        // Undoable, as typed text is.
        SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    });
}

HWND Win32WindowLayer::textBox(std::string_view window, std::string_view control) {
    HWND box = windows_.controlWindow(window, control, ControlKind::EditBox);
    return box ? box : windows_.controlWindow(window, control, ControlKind::RichEditBox);
}

std::pair<int32_t, int32_t> Win32WindowLayer::textSelection(std::string_view window,
                                                            std::string_view control) {
    std::pair<int32_t, int32_t> selection{0, 0};
    marshal_.run([&] {
        HWND box = textBox(window, control);
        if (box == nullptr) return;
        DWORD start = 0, end = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        selection = {int32_t(start), int32_t(end)};
    });
    return selection;
}

void Win32WindowLayer::selectText(std::string_view window, std::string_view control, int32_t start,
                                  int32_t end) {
    marshal_.run([&] {
        HWND box = textBox(window, control);
        if (box == nullptr) return;
        SendMessageW(box, EM_SETSEL, WPARAM(std::max(start, 0)), LPARAM(std::max(end, 0)));
    });
}

std::optional<std::string> Win32WindowLayer::chooseFileToOpen(std::string_view window,
                                                              const OpenFileFilter& filter) {
    win32::WindowState* open = windows_.find(window);
    return win32::chooseFileToOpen(open != nullptr ? open->hwnd : nullptr, filter);
}

std::optional<std::string> Win32WindowLayer::chooseFileToSave(std::string_view window,
                                                              const OpenFileFilter& filter,
                                                              std::string_view defaultName) {
    win32::WindowState* open = windows_.find(window);
    return win32::chooseFileToSave(open != nullptr ? open->hwnd : nullptr, filter, defaultName);
}

std::optional<std::string> Win32WindowLayer::chooseFolder(std::string_view window) {
    win32::WindowState* open = windows_.find(window);
    return win32::chooseFolder(open != nullptr ? open->hwnd : nullptr);
}

void Win32WindowLayer::bringToFront(std::string_view window) {
    marshal_.run([&] {
        if (win32::WindowState* open = windows_.find(window)) win32::bringWindowToFront(open->hwnd);
    });
}

// Only the z-order: no activation, so the client keeps the focus the operator gave it.
void Win32WindowLayer::raiseWithoutActivating(std::string_view window) {
    marshal_.run([&] {
        if (win32::WindowState* open = windows_.find(window)) {
            SetWindowPos(open->hwnd, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    });
}

void Win32WindowLayer::bindKeys(std::string_view window, std::string_view control,
                                KeyHandler handler) {
    bindings_.bindKeys(window, control, std::move(handler));
}

bool Win32WindowLayer::registerHotKey(std::string_view window, const Keystroke& key,
                                      Handler pressed) {
    bool registered = false;
    marshal_.run([&] {
        win32::WindowState* open = windows_.find(window);
        if (open == nullptr) return;
        const int id = ++hotKeyIds_;
        registered = win32::registerSystemKey(open->hwnd, id, key);
        if (!registered) return;
        open->hotKeys[id] = key;
        bindings_.bindHotKey(id, std::move(pressed));
    });
    return registered;
}

void Win32WindowLayer::unregisterHotKey(std::string_view window, const Keystroke& key) {
    marshal_.run([&] {
        win32::WindowState* open = windows_.find(window);
        if (open == nullptr) return;
        for (auto held = open->hotKeys.begin(); held != open->hotKeys.end(); ++held) {
            if (held->second != key) continue;
            UnregisterHotKey(open->hwnd, held->first);
            bindings_.unbindHotKey(held->first);
            open->hotKeys.erase(held);
            return;
        }
    });
}

// Only the UI thread's own queue is there to dispatch.
void Win32WindowLayer::dispatchPending() { loop_.dispatchPending(); }

// The timer belongs to the UI thread's window, so it is set there.
void Win32WindowLayer::after(uint32_t ms, std::function<void()> call) {
    marshal_.run([&] { delayed_.after(ms, std::move(call)); });
}

void Win32WindowLayer::runOnUiThread(const std::function<void()>& call) { marshal_.run(call); }

void Win32WindowLayer::serviceWaitingThreads() { win32::Marshal::serviceWaitingCallers(); }

}  // namespace veskaro::ui
