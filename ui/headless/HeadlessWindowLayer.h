// The control model kept in memory, for native tests of every handler. A test raises
// the operator's events (clicks, typing, keys, focus loss, drop-downs, picks, timer
// ticks) and answers message boxes; the layer keeps the state a real window would, and
// its operations raise the events the Win32 back end's raise (WindowLayer.h).
//
// Threads: the layer plays a UI thread (HeadlessUiThread): the operator's actions and
// every get and set take its turn, so a worker's property operation waits while a
// handler runs, as on Windows. The state is guarded by one mutex that is never held
// while a handler runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "ui/WindowLayer.h"
#include "ui/headless/HeadlessUiThread.h"

namespace veskaro::ui {

// The plain keys of the older tests; pressKey with a Keystroke presses any.
enum class Key { Escape, Enter };

struct ShownMessageBox {
    std::string text;
    std::string title;
};

struct ShownFileDialog {
    std::string window;
    OpenFileFilter filter;
};

struct ShownMenu {
    std::string window, menu;
    int32_t dx = 0, dy = 0;
};

class HeadlessWindowLayer : public WindowLayer {
public:
    // The 3-D face colour this layer plays: the platform's default one, which labels and
    // the rich edit box read as their BackColor.
    static constexpr Color kFaceColor{240, 240, 240};

    explicit HeadlessWindowLayer(int32_t screenWidth = 1280, int32_t screenHeight = 1024)
        : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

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
    void replaceSelection(std::string_view window, std::string_view control,
                          std::string_view text) override;
    std::optional<std::string> chooseFileToOpen(std::string_view window,
                                                const OpenFileFilter& filter) override;
    void bringToFront(std::string_view window) override;
    void bindKeys(std::string_view window, std::string_view control, KeyHandler handler) override;
    bool registerHotKey(std::string_view window, const Keystroke& key, Handler pressed) override;
    void unregisterHotKey(std::string_view window, const Keystroke& key) override;
    void dispatchPending() override;

    // What the operator does.
    void raise(std::string_view window, std::string_view control, Event event);
    void pressKey(std::string_view window, std::string_view control, Key key);
    // A key with modifiers: the bound key handlers first (WindowLayer::bindKeys), then
    // what the platform does with it (Esc alone closes the window, Enter alone breaks the
    // line of a multi-line box).
    void pressKey(std::string_view window, std::string_view control, const Keystroke& key);
    // The system-wide key, pressed while another program is in front.
    void pressHotKey(const Keystroke& key);
    // Another program holds the key: a registration of it is refused.
    void holdHotKeyElsewhere(const Keystroke& key);
    // Types text at the end of a box, as far as its limit lets it; raises TextChanged.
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
    // The file-open dialogs shown, oldest first; the hook runs while one is open and
    // answers it. Without one, the operator cancels.
    std::vector<ShownFileDialog> fileDialogs() const;
    void answerFileDialogs(
        std::function<std::optional<std::string>(const ShownFileDialog&)> answer);
    // How many times the program brought the window to the front.
    int broughtToFront(std::string_view window) const;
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
        std::lock_guard lock(mutex_);
        windowHeightRange_ = {minHeight, maxHeight};
    }

    // Load calls that failed: a form that cannot be built (empty name, duplicate
    // control names) is refused.
    int refusedLoads() const;

private:
    struct ControlState {
        ControlForm form;
        int32_t left = 0, top = 0, width = 0, height = 0;
        bool shown = true;
        bool disabled = false;
        std::string text;
        Color textColor;  // labels
        int32_t selectedRow = -1;
        struct Row {
            int32_t value = 0;
            std::vector<std::string> cells;
            int32_t key = 0;
        };
        std::vector<Row> rows;
        std::shared_ptr<const RowSource> source;  // when set, shown in place of rows
        int rowSettings = 0;
        std::string cueText;
        bool wholeTextSelected = false;
        size_t selStart = 0, selEnd = 0;  // characters
        std::vector<std::string> entries;
        bool redrawHeld = false;
        int redrawHolds = 0;
        bool changeHandlerRunning = false;  // rich edit boxes
    };
    struct WindowState {
        WindowForm form;
        int32_t left = 0, top = 0, width = 0, height = 0;
        bool shown = false;
        int activations = 0;
        int broughtToFront = 0;
        std::map<std::string, ControlState, std::less<>> controls;
    };
    using BindingKey = std::tuple<std::string, std::string, Event>;

    // The boxes whose changes and focus losses are events, as on Windows.
    static bool hasBoxEvents(ControlKind kind);
    // The controls drawn on the 3-D face colour.
    static bool hasFaceBackground(ControlKind kind) {
        return kind == ControlKind::Label || kind == ControlKind::RichEditBox;
    }

    bool loadNow(const WindowForm& form);
    Value getNow(std::string_view window, std::string_view control, Property property);
    // The event the write raises on the control, if any.
    std::optional<Event> setNow(std::string_view window, std::string_view control,
                                Property property, const Value& value);
    void raiseNow(std::string_view window, std::string_view control, Event event);
    void raiseTextChanged(std::string_view window, std::string_view control);
    void pressKeyNow(std::string_view window, std::string_view control, const Keystroke& key);
    KeyHandler keyHandlerFor(std::string_view window, std::string_view control) const;
    // The rows a list shows: its source's count, or its own rows'.
    static int32_t shownRowCount(const ControlState& list);
    void typeNow(std::string_view window, std::string_view control, std::string_view text);
    void closeNow(std::string_view window);
    void pickNow(std::string_view window, std::string_view control, std::string_view entry);

    Handler handlerFor(std::string_view window, std::string_view control, Event event) const;
    ControlState* findControl(std::string_view window, std::string_view control);
    const ControlState* findControl(std::string_view window, std::string_view control) const;
    // The list control's row, or nullptr.
    ControlState::Row* findRow(std::string_view window, std::string_view control, int32_t row);
    void closeWindow(std::string_view window);

    const int32_t screenWidth_, screenHeight_;
    HeadlessUiThread ui_;
    mutable std::mutex mutex_;
    std::map<std::string, WindowState, std::less<>> open_;
    std::map<BindingKey, Handler> bindings_;
    std::map<std::pair<std::string, std::string>, KeyHandler> keyHandlers_;
    struct HotKey {
        Keystroke key;
        std::string window;
        Handler pressed;
    };
    std::vector<HotKey> hotKeys_;
    std::vector<Keystroke> heldElsewhere_;
    std::vector<ShownMessageBox> shownBoxes_;
    std::function<void(const ShownMessageBox&)> boxHook_;
    std::vector<ShownMessageBox> questions_;
    std::function<bool(const ShownMessageBox&)> answerHook_;
    std::vector<ShownFileDialog> fileDialogs_;
    std::function<std::optional<std::string>(const ShownFileDialog&)> fileHook_;
    std::map<std::string, std::function<bool()>, std::less<>> closeGuards_;
    std::set<std::string, std::less<>> guarding_;  // windows whose close guard runs now
    int refusedLoads_ = 0;
    std::vector<ShownMenu> shownMenus_;
    std::function<void(const ShownMenu&)> menuHook_;
    std::pair<std::string, std::string> focused_;
    struct DelayedCall {
        uint32_t askedAt = 0, ms = 0;
        std::function<void()> call;
    };
    // Runs the delayed calls that are due, in the order asked; calls asked for meanwhile
    // wait for the next dispatch.
    void runDueCalls();
    platform::Clock* clock_ = nullptr;
    std::vector<DelayedCall> delayed_;
    std::function<void()> dispatchHook_;
    int dispatches_ = 0;
    std::pair<int32_t, int32_t> windowHeightRange_{0, kCoordinateLimit};
};

}  // namespace veskaro::ui
