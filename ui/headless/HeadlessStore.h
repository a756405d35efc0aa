// The windows and controls the headless layer keeps: the forms loaded, each window's and
// control's properties as the operations leave them, which control has the keyboard
// focus, and the system-wide keys the windows hold.
//
// Threads: any thread. One mutex guards all of it and is never held while anything
// outside the store runs, so no handler runs under it. The layer's files that work on
// controls themselves (HeadlessInput, HeadlessRows, HeadlessKeys, HeadlessSelection) hold
// mutex() while they use findWindow, findControl, focused, hotKeys and heldElsewhere.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/WindowLayer.h"

namespace veskaro::ui {

struct HeadlessControl {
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

struct HeadlessWindow {
    WindowForm form;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool shown = false;
    int activations = 0;
    int broughtToFront = 0;
    int raisedWithoutActivating = 0;
    std::map<std::string, HeadlessControl, std::less<>> controls;
};

struct HeadlessHotKey {
    Keystroke key;
    std::string window;
    Handler pressed;
};

// The boxes whose changes and focus losses are events, as on Windows.
inline bool hasBoxEvents(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RichEditBox;
}

// The controls with a text the operator types: edit boxes and combo boxes' edit fields.
inline bool isTextBox(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RichEditBox ||
           kind == ControlKind::ComboBox;
}

// The rows a list shows: its source's count, or its own rows'.
inline int32_t shownRowCount(const HeadlessControl& list) {
    return list.source ? list.source->rowCount() : static_cast<int32_t>(list.rows.size());
}

class HeadlessStore {
public:
    // The platform's default 3-D face colour, the BackColor of labels and rich edit boxes.
    static constexpr Color kFaceColor{240, 240, 240};

    HeadlessStore(int32_t screenWidth, int32_t screenHeight)
        : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

    enum class Added { New, Activated, Refused };
    // Adds the window of the form, centred on the screen and not yet shown. An open one
    // is activated instead; a form that cannot be built (empty name, duplicate control
    // names) is refused and counted.
    Added add(const WindowForm& form);
    // Shows a window added, once its Created handler has run.
    void show(std::string_view window);
    // Takes the window away with its controls, without raising anything: its
    // system-wide keys go back to the system, and the focus goes with its controls.
    void remove(std::string_view window);

    bool isOpen(std::string_view window) const;
    Value get(std::string_view window, std::string_view control, Property property) const;
    // The event the write raises on the control, if any.
    std::optional<Event> set(std::string_view window, std::string_view control, Property property,
                             const Value& value);
    // Whether the window's form has the menu item, in its menu or its system menu.
    bool hasMenuItem(std::string_view window, std::string_view item) const;

    bool isShown(std::string_view window, std::string_view control) const;
    int activations(std::string_view window) const;
    int refusedLoads() const;
    void limitWindowHeights(int32_t minHeight, int32_t maxHeight);

    // With mutex() held: the windows, their controls, the focus and the hot keys.
    std::mutex& mutex() const { return mutex_; }
    HeadlessWindow* findWindow(std::string_view window);
    const HeadlessWindow* findWindow(std::string_view window) const;
    HeadlessControl* findControl(std::string_view window, std::string_view control);
    const HeadlessControl* findControl(std::string_view window, std::string_view control) const;
    // The control with the keyboard focus, as window and control names.
    std::pair<std::string, std::string>& focused() { return focused_; }
    const std::pair<std::string, std::string>& focused() const { return focused_; }
    // The hot keys registered, oldest first, and those another program holds.
    std::vector<HeadlessHotKey>& hotKeys() { return hotKeys_; }
    const std::vector<HeadlessHotKey>& hotKeys() const { return hotKeys_; }
    std::vector<Keystroke>& heldElsewhere() { return heldElsewhere_; }

private:
    const int32_t screenWidth_, screenHeight_;
    mutable std::mutex mutex_;
    std::map<std::string, HeadlessWindow, std::less<>> open_;
    std::pair<std::string, std::string> focused_;
    std::vector<HeadlessHotKey> hotKeys_;
    std::vector<Keystroke> heldElsewhere_;
    int refusedLoads_ = 0;
    std::pair<int32_t, int32_t> windowHeightRange_{0, kCoordinateLimit};
};

}  // namespace veskaro::ui
