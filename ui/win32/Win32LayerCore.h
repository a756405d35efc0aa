// The Win32 back end's state and the work behind Win32WindowLayer: open windows by name,
// event bindings, and the window procedure of the top-level windows. UI thread only;
// Win32WindowLayer carries other threads' get and set over with the Marshal.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "ui/WindowLayer.h"
#include "ui/win32/Win32Marshal.h"
#include "ui/win32/Win32Model.h"

namespace veskaro::ui::win32 {

class LayerCore {
public:
    LayerCore();
    ~LayerCore();
    LayerCore(const LayerCore&) = delete;
    LayerCore& operator=(const LayerCore&) = delete;

    Marshal& marshal() { return marshal_; }

    void bind(std::string_view window, std::string_view control, Event event, Handler handler);
    bool load(const WindowForm& form);
    WindowState* find(std::string_view window) const;
    WindowState* findByHwnd(HWND hwnd) const;
    Value get(std::string_view window, std::string_view control, Property property);
    void set(std::string_view window, std::string_view control, Property property,
             const Value& value);
    int run();
    void pumpMessages();
    bool popupMenu(std::string_view window, std::string_view menuName, int x, int y);
    void popupMenuAtCursor(std::string_view window, std::string_view menuName, int dx, int dy);

    // Rows of a list control, entries of a combo box, drawing and focus (Win32Content.cpp).
    void clearRows(std::string_view window, std::string_view control);
    int32_t appendRow(std::string_view window, std::string_view control, int32_t itemValue);
    void setCell(std::string_view window, std::string_view control, int32_t row,
                 int32_t column, std::string_view text);
    std::string cell(std::string_view window, std::string_view control, int32_t row,
                     int32_t column);
    int32_t rowValue(std::string_view window, std::string_view control, int32_t row);
    int32_t rowCount(std::string_view window, std::string_view control);
    void holdRedraw(std::string_view window, std::string_view control, bool hold);
    void clearEntries(std::string_view window, std::string_view control);
    void addEntry(std::string_view window, std::string_view control, std::string_view text);
    void focus(std::string_view window, std::string_view control);

    // Raises an event of a window (control "") or control when the window delivers events.
    void raise(WindowState& window, const std::string& control, Event event);
    // Raises WillBeDestroyed, then destroys the window.
    void close(WindowState& window);
    // True when the message was a key the layer took for itself.
    bool handleKey(const MSG& msg);

    LRESULT windowProc(WindowState& window, UINT msg, WPARAM wp, LPARAM lp);
    void forget(WindowState& window);  // its window is gone

private:
    bool create(const WindowForm& form);
    // The window of an open window's control, when the control is of that kind.
    HWND controlWindow(std::string_view window, std::string_view control,
                       ControlKind kind) const;
    bool createControls(WindowState& window, const WindowForm& form);

    Marshal marshal_;
    std::map<std::string, std::unique_ptr<WindowState>, std::less<>> windows_;
    std::map<std::tuple<std::string, std::string, Event>, Handler> handlers_;
};

}  // namespace veskaro::ui::win32

namespace veskaro::ui::win32 {
// The window procedure of every top-level window of the layer.
LRESULT CALLBACK topWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}  // namespace veskaro::ui::win32
