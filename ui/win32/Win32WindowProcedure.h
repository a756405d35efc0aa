// The top-level windows' procedure: turns control notifications, timer ticks, menu
// commands and closing into the model's events. UI thread only.
#pragma once

#include "ui/win32/Win32EventBindings.h"
#include "ui/win32/Win32Model.h"
#include "ui/win32/Win32WindowClosing.h"

namespace veskaro::ui::win32 {

class WindowProcedure {
public:
    WindowProcedure(const EventBindings& bindings, WindowClosing& closing)
        : bindings_(bindings), closing_(closing) {}
    WindowProcedure(const WindowProcedure&) = delete;
    WindowProcedure& operator=(const WindowProcedure&) = delete;

    LRESULT handle(WindowState& window, UINT msg, WPARAM wp, LPARAM lp);

private:
    void onCommand(WindowState& window, WPARAM wp, LPARAM lp);
    void onNotify(WindowState& window, NMHDR& header);

    const EventBindings& bindings_;
    WindowClosing& closing_;
};

// The class procedure of every top-level window of the layer: hands each message to the
// WindowProcedure of the window's model, passed as the creation parameter.
LRESULT CALLBACK topWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace veskaro::ui::win32
