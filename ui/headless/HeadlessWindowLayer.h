// The control model kept in memory, for native tests of every handler. A test raises
// the operator's events (clicks, typing, keys, focus loss, drop-downs, picks, timer
// ticks) and answers message boxes; the layer keeps the state a real window would, and
// its operations raise the events the Win32 back end's raise (WindowLayer.h).
//
// The layer composes parts with one job each: the windows and controls (HeadlessStore),
// the operator's input (HeadlessInput), the dialogs a test answers (HeadlessDialogs),
// the delayed calls a dispatch runs (HeadlessDelayedCalls) and the UI thread it plays
// (HeadlessUiThread). Its own files keep list rows and entries (HeadlessRows), keys
// (HeadlessKeys) and the edit boxes' selection (HeadlessSelection) on the store.
//
// Threads: the layer plays a UI thread (HeadlessUiThread): the operator's actions and
// every get and set take its turn, so a worker's property operation waits while a
// handler runs, as on Windows. Each part guards its state with a mutex of its own, which
// is never held while a handler runs, nor while another part's is taken.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "ui/WindowLayer.h"
#include "ui/headless/HeadlessDelayedCalls.h"
#include "ui/headless/HeadlessDialogs.h"
#include "ui/headless/HeadlessInput.h"
#include "ui/headless/HeadlessStore.h"
#include "ui/headless/HeadlessUiThread.h"

namespace veskaro::ui {

// The plain keys of the older tests; pressKey with a Keystroke presses any.
enum class Key { Escape, Enter };

class HeadlessWindowLayer : public WindowLayer {
public:
    // The 3-D face colour this layer plays: the platform's default one, which labels and
    // the rich edit box read as their BackColor.
    static constexpr Color kFaceColor = HeadlessStore::kFaceColor;

    explicit HeadlessWindowLayer(int32_t screenWidth = 1280, int32_t screenHeight = 1024)
        : store_(screenWidth, screenHeight) {}

    void bind(std::string_view window, std::string_view control, Event event,
              Handler handler) override;
    bool load(const WindowForm& form) override;
    bool isOpen(std::string_view window) const override;
    Value get(std::string_view window, std::string_view control, Property property) override;
    void set(std::string_view window, std::string_view control, Property property,
             const Value& value) override;
    void messageBox(std::string_view text, std::string_view title) override;
    bool askYesNo(std::string_view text, std::string_view title) override;
    void guardClose(std::string_view window, std::function<bool()> mayClose) override;
    int run() override { return 0; }
    void after(uint32_t ms, std::function<void()> call) override;
    void runOnUiThread(const std::function<void()>& call) override;
    void serviceWaitingThreads() override;

    void clearRows(std::string_view window, std::string_view control) override;
    int32_t appendRow(std::string_view window, std::string_view control,
                      int32_t itemValue) override;
    void setCell(std::string_view window, std::string_view control, int32_t row, int32_t column,
                 std::string_view text) override;
    std::string cell(std::string_view window, std::string_view control, int32_t row,
                     int32_t column) override;
    int32_t rowValue(std::string_view window, std::string_view control, int32_t row) override;
    int32_t rowCount(std::string_view window, std::string_view control) override;
    void setRowKey(std::string_view window, std::string_view control, int32_t row,
                   int32_t key) override;
    int32_t rowKey(std::string_view window, std::string_view control, int32_t row) override;
    void showRows(std::string_view window, std::string_view control,
                  std::shared_ptr<const RowSource> rows) override;
    void holdRedraw(std::string_view window, std::string_view control, bool hold) override;
    void clearEntries(std::string_view window, std::string_view control) override;
    void addEntry(std::string_view window, std::string_view control,
                  std::string_view text) override;
    void popupMenuAtCursor(std::string_view window, std::string_view menu, int32_t dx,
                           int32_t dy) override;
    void focus(std::string_view window, std::string_view control) override;
    void selectAllText(std::string_view window, std::string_view control) override;
    std::pair<int32_t, int32_t> textSelection(std::string_view window,
                                              std::string_view control) override;
    void selectText(std::string_view window, std::string_view control, int32_t start,
                    int32_t end) override;
    void replaceSelection(std::string_view window, std::string_view control,
                          std::string_view text) override;
    std::optional<std::string> chooseFileToOpen(std::string_view window,
                                                const OpenFileFilter& filter) override;
    std::optional<std::string> chooseFileToSave(std::string_view window,
                                                const OpenFileFilter& filter,
                                                std::string_view defaultName) override;
    std::optional<std::string> chooseFolder(std::string_view window) override;
    void bringToFront(std::string_view window) override;
    void raiseWithoutActivating(std::string_view window) override;
    void bindKeys(std::string_view window, std::string_view control, KeyHandler handler) override;
    bool registerHotKey(std::string_view window, const Keystroke& key, Handler pressed) override;
    void unregisterHotKey(std::string_view window, const Keystroke& key) override;
    void dispatchPending() override;

    // What the operator does: raise plays a click or a right click (RightClick of a list
    // or a rich edit box, as the mouse or the context-menu key gives it).
    void raise(std::string_view window, std::string_view control, Event event);
    void pressKey(std::string_view window, std::string_view control, Key key);
    // A key with modifiers: the bound key handlers first (WindowLayer::bindKeys), then
    // what the platform does with it (Esc alone closes the window, Enter alone breaks the
    // line of a multi-line box that is not read-only).
    void pressKey(std::string_view window, std::string_view control, const Keystroke& key);
    // The system-wide key, pressed while another program is in front.
    void pressHotKey(const Keystroke& key);
    // Another program holds the key: a registration of it is refused.
    void holdHotKeyElsewhere(const Keystroke& key);
    // Types text at the end of a box, as far as its limit lets it; raises TextChanged. A
    // disabled or read-only box takes none.
    void type(std::string_view window, std::string_view control, std::string_view text);
    void close(std::string_view window) override;
    // Picks an entry of a combo box's list: the edit field shows it, then the
    // list-item-selected event is raised.
    void pick(std::string_view window, std::string_view control, std::string_view entry);

    // Chooses a menu item: the pop-up's or the system menu's item raises Chosen. An item
    // the window's form does not have, nothing.
    void choose(std::string_view window, std::string_view item);

    // What the operator sees.
    std::vector<std::string> entries(std::string_view window, std::string_view control) const;
    // The hot keys registered, oldest first.
    std::vector<Keystroke> hotKeys() const;
    // Whether an edit box's whole text is selected: so since selectAllText until the next
    // typing or write of its text.
    bool wholeTextSelected(std::string_view window, std::string_view control) const;
    // The operator selects characters [start, end) of an edit box (start == end: puts
    // the caret there), counted as CP936 characters; limited to the text.
    void select(std::string_view window, std::string_view control, size_t start, size_t end);
    // The selection of an edit box in characters; the caret is where both are equal. A
    // write of the text puts the caret at the start, typing at the end.
    std::pair<size_t, size_t> selection(std::string_view window, std::string_view control) const;
    // The file dialogs shown (open, save and folder), oldest first; the hook runs while
    // one is open and answers it. Without one, the operator cancels.
    std::vector<ShownFileDialog> fileDialogs() const;
    void answerFileDialogs(
        std::function<std::optional<std::string>(const ShownFileDialog&)> answer);
    // How many times the program brought the window to the front.
    int broughtToFront(std::string_view window) const;
    // How many times the program raised the window without activating it.
    int raisedWithoutActivating(std::string_view window) const;
    // How many times a list's rows were set (appended, cleared, or shown from a source).
    int rowSettings(std::string_view window, std::string_view control) const;
    // Whether drawing is held off now, and how many times it was held.
    bool redrawHeld(std::string_view window, std::string_view control) const;
    int redrawHolds(std::string_view window, std::string_view control) const;
    std::vector<ShownMenu> shownMenus() const;
    // Runs while a pop-up menu is open: the operator may choose an item in it.
    void whileMenuOpen(std::function<void(const ShownMenu&)> hook);
    // The control that has the keyboard focus, as window and control names.
    std::pair<std::string, std::string> focused() const;
    // The clock that delayed calls (after) are timed by; without one, each runs at the
    // first dispatch after it was asked for.
    void useClock(platform::Clock& clock);
    // Delayed calls asked for and not yet run.
    size_t delayedCalls() const;
    // Runs on each dispatch of pending messages: a test delivers ticks and clicks there.
    void onDispatch(std::function<void()> hook);
    int dispatches() const;
    bool isShown(std::string_view window, std::string_view control = {}) const;
    int activations(std::string_view window) const;
    std::vector<ShownMessageBox> messageBoxes() const;
    // Runs while a message box is open, before the operator closes it.
    void whileMessageBoxOpen(std::function<void(const ShownMessageBox&)> hook);
    // The yes/no questions asked, and the operator's answer to each: the hook runs while
    // the question is open and answers it; without one, the answer is No.
    std::vector<ShownMessageBox> questions() const;
    void answerQuestions(std::function<bool(const ShownMessageBox&)> answer);
    // The outer heights the platform lets a top-level window take, as a real window
    // manager keeps a window at least as tall as its frame; a height written outside
    // the range takes its nearest end.
    void limitWindowHeights(int32_t minHeight, int32_t maxHeight) {
        store_.limitWindowHeights(minHeight, maxHeight);
    }

    // Load calls that failed: a form that cannot be built (empty name, duplicate
    // control names) is refused.
    int refusedLoads() const;

private:
    // The list control's row, or nullptr; with the store's mutex held.
    HeadlessControl::Row* findRow(std::string_view window, std::string_view control, int32_t row);

    HeadlessUiThread ui_;
    HeadlessStore store_;
    HeadlessInput input_{store_};
    HeadlessDialogs dialogs_;
    HeadlessDelayedCalls delayed_;
};

}  // namespace veskaro::ui
