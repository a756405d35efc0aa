#include "UiFont.h"

#include <cwchar>

namespace {

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool haveFace(const wchar_t* face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &query, noteFound, LPARAM(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

}  // namespace

HFONT makeCjkFont(int pixels, int weight) {
    // Windows' faces first (微软雅黑, 宋体 by their Chinese names too), then the one Wine
    // boxes here usually have.
    static const wchar_t* const faces[] = {L"Microsoft YaHei", L"\u5fae\u8f6f\u96c5\u9ed1",
                                           L"WenQuanYi Micro Hei", L"SimSun", L"\u5b8b\u4f53"};
    for (const wchar_t* face : faces) {
        if (!haveFace(face)) continue;
        HFONT f = CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, face);
        if (f) return f;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
