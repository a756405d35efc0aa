// The control model kept in memory, for native tests of every handler. A test raises
// the operator's events (clicks, typing, keys, focus loss, drop-downs, picks, timer
// ticks) and answers message boxes; the layer keeps the state a real window would.
//
// Threads: the layer plays a UI thread (HeadlessUiThread): the operator's actions and
// every get and set take its turn, so a worker's property operation waits while a
// handler runs, as on Windows. The state is guarded by one mutex that is never held
// while a handler runs.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/WindowLayer.h"
#include "app/headless/HeadlessUiThread.h"

namespace veskaro::app {

enum class Key { Escape, Enter };

struct ShownMessageBox {
    std::string text;
    std::string title;
};

class HeadlessWindowLayer final : public WindowLayer {
public:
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
    int run() override { return 0; }
    void runOnUiThread(const std::function<void()>& call) override;
    void serviceWaitingThreads() override;

    // What the operator does.
    void raise(std::string_view window, std::string_view control, Event event);
    void pressKey(std::string_view window, std::string_view control, Key key);
    // Types text at the end of a box, as far as its limit lets it; raises TextChanged.
    void type(std::string_view window, std::string_view control, std::string_view text);
    void close(std::string_view window);
    // Picks an entry of a combo box's list: the edit field shows it, then the
    // list-item-selected event is raised.
    void pick(std::string_view window, std::string_view control, std::string_view entry);

    // What the operator sees.
    bool isShown(std::string_view window, std::string_view control = {}) const;
    int activations(std::string_view window) const;
    std::vector<ShownMessageBox> messageBoxes() const;
    // Runs while a message box is open, before the operator closes it.
    void whileMessageBoxOpen(std::function<void(const ShownMessageBox&)> hook);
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
        int32_t selectedRow = -1;
        int32_t rowCount = 0;
    };
    struct WindowState {
        WindowForm form;
        int32_t left = 0, top = 0, width = 0, height = 0;
        bool shown = false;
        int activations = 0;
        std::map<std::string, ControlState, std::less<>> controls;
    };
    using BindingKey = std::tuple<std::string, std::string, Event>;

    bool loadNow(const WindowForm& form);
    Value getNow(std::string_view window, std::string_view control, Property property);
    void setNow(std::string_view window, std::string_view control, Property property, const Value& value);
    void raiseNow(std::string_view window, std::string_view control, Event event);
    void pressKeyNow(std::string_view window, std::string_view control, Key key);
    void typeNow(std::string_view window, std::string_view control, std::string_view text);
    void closeNow(std::string_view window);
    void pickNow(std::string_view window, std::string_view control, std::string_view entry);

    Handler handlerFor(std::string_view window, std::string_view control, Event event) const;
    ControlState* findControl(std::string_view window, std::string_view control);
    void closeWindow(std::string_view window);

    const int32_t screenWidth_, screenHeight_;
    HeadlessUiThread ui_;
    mutable std::mutex mutex_;
    std::map<std::string, WindowState, std::less<>> open_;
    std::map<BindingKey, Handler> bindings_;
    std::vector<ShownMessageBox> shownBoxes_;
    std::function<void(const ShownMessageBox&)> boxHook_;
    int refusedLoads_ = 0;
    std::pair<int32_t, int32_t> windowHeightRange_{0, kCoordinateLimit};
};

}  // namespace veskaro::app
