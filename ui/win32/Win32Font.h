// GDI fonts for the form's fonts.
#pragma once

#include "platform/win32/Win32Api.h"

#include "ui/Form.h"

namespace veskaro::ui::win32 {

struct FontHandle {
    HFONT font = nullptr;
    bool owned = false;  // the stock default GUI font is never deleted
};

FontHandle makeFont(const Font& font);
void releaseFont(FontHandle handle);

}  // namespace veskaro::ui::win32
