#include "ui/win32/Win32Font.h"

#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

FontHandle makeFont(const Font& font) {
    LOGFONTW lf{};
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    switch (font.kind) {
        case Font::Kind::DefaultGui:
            return {static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), false};
        case Font::Kind::Pixels:
            // A negative height asks for the character height, not the cell height; no face
            // name lets the system choose its default face for the character set.
            lf.lfHeight = -font.size;
            break;
        case Font::Kind::Face: {
            HDC screen = GetDC(nullptr);
            lf.lfHeight = -MulDiv(font.size, GetDeviceCaps(screen, LOGPIXELSY), 72);
            ReleaseDC(nullptr, screen);
            std::wstring face = wideFromCp936(font.face);
            lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
            break;
        }
    }
    HFONT made = CreateFontIndirectW(&lf);
    if (made == nullptr) return {static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), false};
    return {made, true};
}

void releaseFont(FontHandle handle) {
    if (handle.owned && handle.font != nullptr) DeleteObject(handle.font);
}

}  // namespace veskaro::ui::win32
