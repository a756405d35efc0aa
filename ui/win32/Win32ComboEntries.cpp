#include "ui/win32/Win32ComboEntries.h"

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

void ComboEntries::clear(std::string_view window, std::string_view control) const {
    if (HWND combo = windows_.controlWindow(window, control, ControlKind::ComboBox)) {
        clearComboEntries(combo);
    }
}

void ComboEntries::add(std::string_view window, std::string_view control,
                       std::string_view text) const {
    if (HWND combo = windows_.controlWindow(window, control, ControlKind::ComboBox)) {
        addComboEntry(combo, wideFromCp936(text));
    }
}

}  // namespace veskaro::ui::win32
