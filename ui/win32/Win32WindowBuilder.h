// Builds a top-level window with its controls, timers and menus from its form, and
// raises its Created event before showing it. UI thread only.
#pragma once

#include "ui/Form.h"
#include "ui/win32/Win32EventBindings.h"
#include "ui/win32/Win32WindowProcedure.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class WindowBuilder {
public:
    WindowBuilder(WindowRegistry& windows, const EventBindings& bindings,
                  WindowProcedure& procedure)
        : windows_(windows), bindings_(bindings), procedure_(procedure) {}
    WindowBuilder(const WindowBuilder&) = delete;
    WindowBuilder& operator=(const WindowBuilder&) = delete;

    // Builds the window, or only brings it forward when it is open already.
    bool load(const WindowForm& form);

private:
    bool create(const WindowForm& form);
    bool createControls(WindowState& window, const WindowForm& form);

    WindowRegistry& windows_;
    const EventBindings& bindings_;
    WindowProcedure& procedure_;
};

}  // namespace veskaro::ui::win32
