// The note box: RichEdit 2.0 (or the 1.0 class when riched20.dll is missing), used as
// plain text only.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <richedit.h>

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {

// From the system directory only: a library of that name planted beside the program, or
// in the current directory, is never loaded.
HMODULE loadSystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Loads a rich edit library once; the class it registers lives as long as the process.
const wchar_t* richEditClass(bool& version2) {
    static const wchar_t* className = nullptr;
    static bool isVersion2 = false;
    if (className == nullptr) {
        if (loadSystemLibrary(L"riched20.dll") != nullptr) {
            className = RICHEDIT_CLASSW;
            isVersion2 = true;
        } else if (loadSystemLibrary(L"riched32.dll") != nullptr) {
            className = L"RichEdit";
        }
    }
    version2 = isVersion2;
    return className;
}

void setDefaultFormat(HWND hwnd, const Font& font) {
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                    CFM_STRIKEOUT | CFM_CHARSET;
    format.dwEffects = CFE_AUTOCOLOR;
    format.yHeight = (font.kind == Font::Kind::Face ? font.size : 9) * 20;  // twips
    format.bCharSet = GB2312_CHARSET;
    std::wstring face = wideFromCp936(font.face);
    lstrcpynW(format.szFaceName, face.c_str(), LF_FACESIZE);
    SendMessageW(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    SendMessageW(hwnd, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

}  // namespace

// The box lies on the windows' own face colour, not the control's white; a fixed
// colour, so set again when the system's colours change.
void setRichEditBackground(HWND hwnd) {
    SendMessageW(hwnd, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_3DFACE)));
}

HWND createRichEdit(const ChildPlace& place, ControlState& control) {
    bool version2 = false;
    const wchar_t* className = richEditClass(version2);
    if (className == nullptr) return nullptr;
    // Lines wrap at the width: no horizontal scrolling. The selection stays visible
    // without the focus.
    DWORD style = place.baseStyle | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL |
                  WS_VSCROLL | ES_NOHIDESEL | (control.form.readOnly ? ES_READONLY : 0);
    HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, className, L"", style, place.left, place.top,
                                place.width, place.height, place.parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return nullptr;
    control.richEdit2 = version2;
    // The text mode can only change while the control is empty.
    if (version2) SendMessageW(hwnd, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    if (control.form.maxChars > 0) {
        SendMessageW(hwnd, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(control.form.maxChars));
    }
    setDefaultFormat(hwnd, control.form.font);
    setRichEditBackground(hwnd);
    SendMessageW(hwnd, EM_SETEVENTMASK, 0, ENM_CHANGE);
    if (!control.form.text.empty()) {
        std::wstring text = wideFromCp936(control.form.text);
        SetWindowTextW(hwnd, text.c_str());
    }
    return hwnd;
}

// Paragraphs end in CR inside the control; the text handed out ends lines in CR LF, as
// an edit box's does.
std::wstring richEditText(const ControlState& control) {
    if (!control.richEdit2) return windowText(control.hwnd);
    GETTEXTLENGTHEX lengthAsk{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
    LRESULT length =
        SendMessageW(control.hwnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthAsk), 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GETTEXTEX ask{};
    ask.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    ask.flags = GT_USECRLF;
    ask.codepage = 1200;  // UTF-16
    LRESULT got = SendMessageW(control.hwnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&ask),
                               reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

}  // namespace veskaro::ui::win32
