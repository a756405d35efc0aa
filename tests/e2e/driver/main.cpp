// e2e_driver: drives the assistant from outside, as a user or an accessibility tool
// would: it finds windows, reads what the window system knows about them and sends
// input or window messages. It never links or calls the program's own code.
//
// Output is UTF-8, one line per item; a failure prints one line on stderr and exits 1.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/support/WideJson.h"

namespace {

// ---- text -----------------------------------------------------------------------------

using veskaro::e2e::json;
using veskaro::e2e::utf8;

// Raw bytes to the standard handle, so that Wine passes the UTF-8 through untouched.
void put(DWORD which, const std::string& line) {
    std::string s = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(which), s.data(), DWORD(s.size()), &written, nullptr);
}
void out(const std::string& line) { put(STD_OUTPUT_HANDLE, line); }
[[noreturn]] void fail(const std::string& message) {
    put(STD_ERROR_HANDLE, "e2e_driver: " + message);
    ExitProcess(1);
}

std::wstring windowText(HWND h) {
    // WM_GETTEXT is marshalled across processes; GetWindowText would not ask the window.
    LRESULT n = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000,
                             reinterpret_cast<PDWORD_PTR>(&n)))
        return L"";
    std::wstring s(size_t(n) + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, WPARAM(n + 1), LPARAM(s.data()), SMTO_ABORTIFHUNG, 5000,
                        &got);
    s.resize(size_t(got));
    return s;
}

std::wstring className(HWND h) {
    wchar_t buf[256] = {};
    GetClassNameW(h, buf, 256);
    return buf;
}

std::wstring veskaroName(HWND h) {
    auto atom = ATOM(reinterpret_cast<UINT_PTR>(GetPropW(h, L"VeskaroName")));
    if (!atom) return L"";
    wchar_t buf[256] = {};
    UINT n = GlobalGetAtomNameW(atom, buf, 256);
    return std::wstring(buf, n);
}

std::string hwndText(HWND h) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx",
             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    return buf;
}

std::string num(long long v) { return std::to_string(v); }

std::string rectJson(const RECT& r) {
    return "[" + num(r.left) + "," + num(r.top) + "," + num(r.right - r.left) + "," +
           num(r.bottom - r.top) + "]";
}

// ---- finding windows ------------------------------------------------------------------

// A window named by its handle, as wait-window prints it: several windows (clients of
// several accounts, Veskaros of several operators) may share a caption.
HWND handleNamed(const std::wstring& text) {
    if (text.rfind(L"0x", 0) != 0) return nullptr;
    wchar_t* end = nullptr;
    const unsigned long long value = wcstoull(text.c_str() + 2, &end, 16);
    if (end == text.c_str() + 2 || *end) return nullptr;
    return reinterpret_cast<HWND>(UINT_PTR(value));
}

// Whether the window is the one a CAPTION argument names: by its handle, or by the
// caption the system keeps for it (GetWindowTextW does not ask the window).
bool isNamed(HWND h, const std::wstring& caption) {
    if (HWND named = handleNamed(caption)) return h == named;
    wchar_t buf[512] = {};
    if (h) GetWindowTextW(h, buf, 512);
    return h && caption == buf;
}

DWORD processOf(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

struct Match {
    std::wstring caption;
    const wchar_t* cls = nullptr;  // null: any class
    bool visibleOnly = false;
    DWORD process = 0;  // 0: any process
    std::vector<HWND> found;
};

bool matches(const Match& m, HWND h) {
    return (!m.visibleOnly || IsWindowVisible(h)) && (!m.cls || className(h) == m.cls) &&
           (!m.process || processOf(h) == m.process);
}

BOOL CALLBACK collect(HWND h, LPARAM p) {
    auto* m = reinterpret_cast<Match*>(p);
    if (matches(*m, h) && isNamed(h, m->caption)) m->found.push_back(h);
    return TRUE;
}

// The top-level windows a CAPTION argument names (the one of a handle, while it is a
// top-level window), of one process when process is not 0.
std::vector<HWND> topLevel(const std::wstring& caption, const wchar_t* cls = nullptr,
                           bool visibleOnly = false, DWORD process = 0) {
    Match m{caption, cls, visibleOnly, process, {}};
    if (HWND h = handleNamed(caption)) {
        if (IsWindow(h) && GetAncestor(h, GA_ROOT) == h && matches(m, h)) m.found.push_back(h);
        return m.found;
    }
    EnumWindows(collect, reinterpret_cast<LPARAM>(&m));
    return m.found;
}

// Polls until exactly what is wanted shows up (at least `least` such windows); the
// timeout only bounds a failure.
HWND waitTopLevel(const std::wstring& caption, double seconds, const wchar_t* cls = nullptr,
                  size_t least = 1, DWORD process = 0) {
    DWORD deadline = GetTickCount() + DWORD(seconds * 1000);
    for (;;) {
        auto found = topLevel(caption, cls, true, process);
        if (!found.empty() && found.size() >= least) return found.front();
        if (int(GetTickCount() - deadline) > 0) return nullptr;
        Sleep(50);
    }
}

// Waits for one visible window with the caption that is none of the known ones: the
// window of a program started beside others of the same caption. Two such windows fail
// it, as the rig starts one program at a time.
HWND waitNewTopLevel(const std::wstring& caption, double seconds, const std::vector<HWND>& known) {
    DWORD deadline = GetTickCount() + DWORD(seconds * 1000);
    for (;;) {
        std::vector<HWND> fresh;
        for (HWND h : topLevel(caption, nullptr, true))
            if (std::find(known.begin(), known.end(), h) == known.end()) fresh.push_back(h);
        if (fresh.size() > 1)
            fail(num(long(fresh.size())) + " new windows with caption " + utf8(caption));
        if (fresh.size() == 1) return fresh.front();
        if (int(GetTickCount() - deadline) > 0) return nullptr;
        Sleep(50);
    }
}

// CAPTION arguments take a handle (0x...) too.
HWND needTopLevel(const std::wstring& caption) {
    auto found = topLevel(caption, nullptr, true);
    if (found.empty())
        fail(handleNamed(caption) ? "no visible top-level window " + utf8(caption)
                                  : "no visible top-level window with caption " + utf8(caption));
    if (found.size() > 1)
        fail(num(long(found.size())) + " visible windows with caption " + utf8(caption));
    return found.front();
}

std::vector<HWND> children(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

HWND needControl(HWND top, const std::wstring& name) {
    for (HWND c : children(top))
        if (veskaroName(c) == name) return c;
    fail("no control named " + utf8(name) + " in window " + utf8(windowText(top)));
}

// ---- reading another process's memory for list-view messages -------------------------

// The list-view messages pass pointers that the system does not marshal, so the
// buffers live in the target process.
class RemoteBuffer {
public:
    RemoteBuffer(HWND h, size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        process_ =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (!process_) fail("OpenProcess failed");
        address_ =
            VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!address_) fail("VirtualAllocEx failed");
    }
    ~RemoteBuffer() {
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        CloseHandle(process_);
    }
    void* address() const { return address_; }
    void write(const void* data, size_t n, size_t at = 0) {
        WriteProcessMemory(process_, static_cast<char*>(address_) + at, data, n, nullptr);
    }
    void read(void* data, size_t n, size_t at = 0) {
        ReadProcessMemory(process_, static_cast<char*>(address_) + at, data, n, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

LRESULT send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    // Wine's SendMessageTimeout returns 0 also when the answer is 0, so only an error
    // code or a vanished window counts as no answer.
    DWORD_PTR r = 0;
    SetLastError(0);
    if (!SendMessageTimeoutW(h, msg, w, l, SMTO_ABORTIFHUNG, 5000, &r) &&
        (GetLastError() == ERROR_TIMEOUT || !IsWindow(h)))
        fail("window does not answer");
    return LRESULT(r);
}

std::string listColumns(HWND list) {
    std::string outText = "[";
    RemoteBuffer buf(list, sizeof(LVCOLUMNW) + 512);
    for (int i = 0;; ++i) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText =
            reinterpret_cast<wchar_t*>(static_cast<char*>(buf.address()) + sizeof(LVCOLUMNW));
        col.cchTextMax = 255;
        buf.write(&col, sizeof col);
        wchar_t zero = 0;
        buf.write(&zero, sizeof zero, sizeof(LVCOLUMNW));
        if (!send(list, LVM_GETCOLUMNW, WPARAM(i), LPARAM(buf.address()))) break;
        buf.read(&col, sizeof col);
        wchar_t text[256] = {};
        buf.read(text, sizeof text - sizeof(wchar_t), sizeof(LVCOLUMNW));
        const char* align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? "right"
                            : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? "center"
                                                                              : "left";
        if (i) outText += ",";
        outText += "{\"text\":" + json(text) + ",\"width\":" + num(col.cx) + ",\"align\":\"" +
                   align + "\"}";
    }
    return outText + "]";
}

// ---- describing windows ---------------------------------------------------------------

// The height a drop-down combo box was created with, its list included. Windows reports
// it as the dropped rectangle; Wine reports only the list's part, less the field's height
// at creation. A box made here with a known height tells which, and by how much.
int comboCreatedHeight(int droppedHeight) {
    static int offset = [] {
        const int known = 200;
        HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        HWND combo = CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, known,
                                     parent, nullptr, nullptr, nullptr);
        RECT r{};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&r));
        DestroyWindow(parent);
        return known - int(r.bottom - r.top);
    }();
    return droppedHeight + offset;
}

// An edit box's grey hint (EM_GETCUEBANNER), through a buffer in its process.
std::wstring cueBanner(HWND edit);

std::string controlJson(HWND top, HWND c, int z) {
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    LONG style = GetWindowLongW(c, GWL_STYLE);
    LONG exStyle = GetWindowLongW(c, GWL_EXSTYLE);
    std::wstring cls = className(c);
    char styles[64];
    snprintf(styles, sizeof styles, "\"style\":\"0x%08lx\",\"exstyle\":\"0x%08lx\"",
             (unsigned long)style, (unsigned long)exStyle);
    std::string s = "{\"z\":" + num(z) + ",\"name\":" + json(veskaroName(c)) +
                    ",\"class\":" + json(cls) + ",\"rect\":" + rectJson(r) +
                    ",\"visible\":" + (IsWindowVisible(c) ? "true" : "false") +
                    ",\"enabled\":" + (IsWindowEnabled(c) ? "true" : "false") +
                    ",\"text\":" + json(windowText(c)) + "," + styles;
    std::wstring lower = cls;
    for (auto& ch : lower) ch = wchar_t(towlower(ch));
    if (lower == L"combobox") {
        RECT dropped{};
        SendMessageTimeoutW(c, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped), SMTO_ABORTIFHUNG,
                            5000, nullptr);
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&dropped), 2);
        s += ",\"dropped\":" + rectJson(dropped) +
             ",\"created_height\":" + num(comboCreatedHeight(int(dropped.bottom - dropped.top)));
        LRESULT count = send(c, CB_GETCOUNT);
        s += ",\"entries\":[";
        for (LRESULT i = 0; i < count; ++i) {
            LRESULT n = send(c, CB_GETLBTEXTLEN, WPARAM(i));
            std::wstring e(size_t(n > 0 ? n : 0) + 1, L'\0');
            send(c, CB_GETLBTEXT, WPARAM(i), LPARAM(e.data()));
            e.resize(wcslen(e.c_str()));
            s += (i ? "," : "") + json(e);
        }
        s += "],\"cursel\":" + num(long(send(c, CB_GETCURSEL)));
    } else if (lower == L"syslistview32") {
        s += ",\"columns\":" + listColumns(c);
        s += ",\"rows\":" + num(long(send(c, LVM_GETITEMCOUNT)));
        char ex[32];
        snprintf(ex, sizeof ex, "\"0x%08lx\"",
                 (unsigned long)send(c, LVM_GETEXTENDEDLISTVIEWSTYLE));
        s += std::string(",\"lvexstyle\":") + ex;
    } else if (lower == L"edit" || lower.rfind(L"richedit", 0) == 0) {
        s += ",\"limit\":" + num(long(send(c, EM_GETLIMITTEXT)));
        if (lower == L"edit") s += ",\"cue\":" + json(cueBanner(c));
    }
    return s + "}";
}

BOOL CALLBACK anyIcon(HMODULE, LPCWSTR, LPWSTR, LONG_PTR found) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool programHasIcon(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return false;
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    BOOL named = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!named) return false;
    HMODULE image =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return false;
    bool found = false;
    EnumResourceNamesW(image, RT_GROUP_ICON, anyIcon, reinterpret_cast<LONG_PTR>(&found));
    FreeLibrary(image);
    return found;
}

std::string windowJson(HWND h) {
    RECT outer{}, client{};
    GetWindowRect(h, &outer);
    GetClientRect(h, &client);
    LONG style = GetWindowLongW(h, GWL_STYLE);
    LONG exStyle = GetWindowLongW(h, GWL_EXSTYLE);
    // What the frame would take without a menu bar, to tell whether one is shown.
    RECT bare = client;
    AdjustWindowRectEx(&bare, DWORD(style), FALSE, DWORD(exStyle));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    char styles[96];
    snprintf(styles, sizeof styles, "\"style\":\"0x%08lx\",\"exstyle\":\"0x%08lx\"",
             (unsigned long)style, (unsigned long)exStyle);
    auto flag = [&](const char* name, bool on) {
        return std::string(",\"") + name + "\":" + (on ? "true" : "false");
    };
    return std::string("{\"hwnd\":\"") + hwndText(h) + "\",\"caption\":" + json(windowText(h)) +
           ",\"class\":" + json(className(h)) + ",\"rect\":" + rectJson(outer) +
           ",\"client\":" + rectJson(client) + ",\"frame_without_menu\":[" +
           num((bare.right - bare.left) - (client.right - client.left)) + "," +
           num((bare.bottom - bare.top) - (client.bottom - client.top)) + "]," + styles +
           flag("caption_bar", (style & WS_CAPTION) == WS_CAPTION) +
           flag("sysmenu", style & WS_SYSMENU) + flag("minimizebox", style & WS_MINIMIZEBOX) +
           flag("maximizebox", style & WS_MAXIMIZEBOX) + flag("thickframe", style & WS_THICKFRAME) +
           flag("topmost", exStyle & WS_EX_TOPMOST) +
           flag("toolwindow", exStyle & WS_EX_TOOLWINDOW) +
           flag("appwindow", exStyle & WS_EX_APPWINDOW) + flag("visible", IsWindowVisible(h)) +
           flag("enabled", IsWindowEnabled(h)) + flag("iconic", IsIconic(h)) +
           flag("foreground", GetForegroundWindow() == h) +
           // Wine answers neither WM_GETICON nor the class icon across processes for a
           // class icon, so the icon is looked for where it comes from: the program file.
           flag("icon_resource", programHasIcon(h)) + ",\"owner\":\"" +
           hwndText(GetWindow(h, GW_OWNER)) + "\",\"pid\":" + num(processOf(h)) + ",\"screen\":[" +
           num(GetSystemMetrics(SM_CXSCREEN)) + "," + num(GetSystemMetrics(SM_CYSCREEN)) +
           "],\"workarea\":" + rectJson(work) + "}";
}

// ---- input ----------------------------------------------------------------------------

DWORD threadOf(HWND h) { return GetWindowThreadProcessId(h, nullptr); }

HWND focusOf(HWND h) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadOf(h), &info)) return nullptr;
    return info.hwndFocus;
}

bool waitFor(double seconds, auto condition) {
    DWORD deadline = GetTickCount() + DWORD(seconds * 1000);
    for (;;) {
        if (condition()) return true;
        if (int(GetTickCount() - deadline) > 0) return false;
        Sleep(20);
    }
}

void bringToFront(HWND top) {
    DWORD mine = GetCurrentThreadId(), theirs = threadOf(top);
    AttachThreadInput(mine, theirs, TRUE);
    SetForegroundWindow(top);
    AttachThreadInput(mine, theirs, FALSE);
}

// Brings the window to the foreground the way a task switcher would, and waits until it
// stays there and its thread has taken the activation: without a window manager, Wine
// hands X focus events to each process late, and a process that lost the foreground can
// take it back a moment afterwards, so a click sent at once may meet another window.
void activate(HWND top) {
    if (GetForegroundWindow() == top) return;
    bringToFront(top);
    if (!waitFor(10, [&] { return GetForegroundWindow() == top; }))
        fail("cannot bring " + utf8(windowText(top)) + " to the foreground");
    DWORD steadySince = GetTickCount();
    const DWORD deadline = steadySince + 5000;
    for (;;) {
        if (GetForegroundWindow() != top) {
            bringToFront(top);
            steadySince = GetTickCount();
        }
        // The window's thread has handled what came before this message (see send).
        DWORD_PTR answer = 0;
        SetLastError(0);
        const bool answered =
            SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer) != 0 ||
            (GetLastError() != ERROR_TIMEOUT && IsWindow(top));
        if (answered && GetForegroundWindow() == top && GetTickCount() - steadySince >= 150) {
            return;
        }
        if (int(GetTickCount() - deadline) > 0)
            fail("cannot keep " + utf8(windowText(top)) + " in the foreground");
        Sleep(20);
    }
}

// Gives the control the keyboard focus inside its own thread, as a tab or a click would.
void focus(HWND top, HWND control) {
    activate(top);
    auto focused = [&] {
        HWND f = focusOf(top);
        return f == control || (f && IsChild(control, f));
    };
    if (focused()) return;
    DWORD mine = GetCurrentThreadId(), theirs = threadOf(top);
    AttachThreadInput(mine, theirs, TRUE);
    SetFocus(control);
    AttachThreadInput(mine, theirs, FALSE);
    if (!waitFor(10, focused)) fail("cannot give the focus to " + utf8(veskaroName(control)));
}

void sendKey(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[0].ki.wScan = in[1].ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, in, sizeof(INPUT)) != 2) fail("SendInput failed");
}

void sendText(const std::wstring& text) {
    for (wchar_t ch : text) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = ch;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        if (SendInput(2, in, sizeof(INPUT)) != 2) fail("SendInput failed");
    }
}

WORD keyCode(const std::string& key) {
    if (key == "Esc" || key == "Escape") return VK_ESCAPE;
    if (key == "Enter" || key == "Return") return VK_RETURN;
    if (key == "Tab") return VK_TAB;
    if (key == "Down") return VK_DOWN;
    if (key == "Up") return VK_UP;
    if (key == "Space") return VK_SPACE;
    if (key == "Back" || key == "Backspace") return VK_BACK;
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
        return WORD(key[0]);
    fail("unknown key " + key);
}

// "Ctrl+Alt+Space": the modifiers' virtual keys, then the key's.
std::vector<WORD> keyCombination(const std::string& text) {
    std::vector<WORD> keys;
    size_t from = 0;
    for (;;) {
        const size_t plus = text.find('+', from);
        const std::string part = text.substr(from, plus == std::string::npos ? plus : plus - from);
        if (plus == std::string::npos) {
            keys.push_back(keyCode(part));
            return keys;
        }
        if (part == "Ctrl") {
            keys.push_back(VK_CONTROL);
        } else if (part == "Alt") {
            keys.push_back(VK_MENU);
        } else if (part == "Shift") {
            keys.push_back(VK_SHIFT);
        } else {
            fail("unknown modifier " + part);
        }
        from = plus + 1;
    }
}

// Each key down in order, then up in reverse, as fingers press a combination.
void sendCombination(const std::vector<WORD>& keys) {
    std::vector<INPUT> in;
    for (size_t i = 0; i < keys.size() * 2; ++i) {
        const WORD vk = i < keys.size() ? keys[i] : keys[keys.size() * 2 - 1 - i];
        INPUT one{};
        one.type = INPUT_KEYBOARD;
        one.ki.wVk = vk;
        one.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        if (i >= keys.size()) one.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(one);
    }
    if (SendInput(UINT(in.size()), in.data(), sizeof(INPUT)) != in.size()) fail("SendInput failed");
}

// A modifier by its name in a combination, or any key keyCode knows.
WORD namedKey(const std::string& name) {
    if (name == "Ctrl") return VK_CONTROL;
    if (name == "Alt") return VK_MENU;
    if (name == "Shift") return VK_SHIFT;
    return keyCode(name);
}

// One key going down or up alone: a finger that stays on a modifier.
void sendKeyEvent(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    if (up) in.ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(1, &in, sizeof(INPUT)) != 1) fail("SendInput failed");
}

UINT hotKeyModifiers(const std::vector<WORD>& keys) {
    UINT modifiers = 0;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] == VK_CONTROL) modifiers |= MOD_CONTROL;
        if (keys[i] == VK_MENU) modifiers |= MOD_ALT;
        if (keys[i] == VK_SHIFT) modifiers |= MOD_SHIFT;
    }
    return modifiers;
}

// ---- list rows, drop-down lists and pop-up menus ---------------------------------------

std::wstring cueBanner(HWND edit) {
    const size_t units = 256;
    RemoteBuffer buf(edit, units * sizeof(wchar_t));
    const wchar_t nothing = L'\0';
    buf.write(&nothing, sizeof nothing);
    if (!send(edit, EM_GETCUEBANNER, WPARAM(buf.address()), LPARAM(units))) return L"";
    std::wstring text(units, L'\0');
    buf.read(text.data(), units * sizeof(wchar_t));
    text.resize(wcslen(text.c_str()));
    return text;
}

// Row texts, item values and states of a list view, through a buffer in its process.
std::string listRows(HWND list) {
    const size_t textAt = sizeof(LVITEMW), textUnits = 4096;
    RemoteBuffer buf(list, sizeof(LVITEMW) + textUnits * sizeof(wchar_t));
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(buf.address()) + textAt);
    LRESULT rows = send(list, LVM_GETITEMCOUNT);
    int columns = 0;
    HWND header = HWND(send(list, LVM_GETHEADER));
    if (header) columns = int(send(header, HDM_GETITEMCOUNT));
    std::string lines;
    for (LRESULT row = 0; row < rows; ++row) {
        LVITEMW item{};
        item.mask = LVIF_PARAM | LVIF_STATE;
        item.iItem = int(row);
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        buf.write(&item, sizeof item);
        if (!send(list, LVM_GETITEMW, 0, LPARAM(buf.address())))
            fail("LVM_GETITEM failed on row " + num(long(row)));
        buf.read(&item, sizeof item);
        std::string cells = "[";
        for (int col = 0; col < columns; ++col) {
            LVITEMW get{};
            get.iSubItem = col;
            get.pszText = remoteText;
            get.cchTextMax = int(textUnits - 1);
            buf.write(&get, sizeof get);
            LRESULT n = send(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(buf.address()));
            std::wstring text(size_t(n > 0 ? n : 0), L'\0');
            if (n > 0) buf.read(text.data(), size_t(n) * sizeof(wchar_t), textAt);
            cells += (col ? "," : "") + json(text);
        }
        lines += (row ? "\n" : "") + std::string("{\"row\":") + num(long(row)) +
                 ",\"value\":" + num(long(int32_t(item.lParam))) + ",\"cells\":" + cells + "]" +
                 ",\"selected\":" + ((item.state & LVIS_SELECTED) ? "true" : "false") + "}";
    }
    return lines;
}

// Moves the pointer to x, y on its own and waits until it is there and a moment more.
// The driver's moves warp the X pointer; the motion events X reports for a long warp may
// reach Wine's window after the button events sent with the move, and a move far from
// where the button went down makes a list view take the click for the start of a drag,
// which is no click. A hand on a mouse moves before it clicks.
void settlePointerAt(int x, int y) {
    int cx = GetSystemMetrics(SM_CXSCREEN) - 1, cy = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = LONG((x * 65535LL) / cx);
    move.mi.dy = LONG((y * 65535LL) / cy);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    if (SendInput(1, &move, sizeof(INPUT)) != 1) fail("SendInput failed");
    waitFor(1, [&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == x && at.y == y;
    });
    Sleep(150);
}

void mouseAt(int x, int y, bool right) {
    int cx = GetSystemMetrics(SM_CXSCREEN) - 1, cy = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in[3] = {};
    for (auto& i : in) i.type = INPUT_MOUSE;
    in[0].mi.dx = LONG((x * 65535LL) / cx);
    in[0].mi.dy = LONG((y * 65535LL) / cy);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    if (SendInput(3, in, sizeof(INPUT)) != 3) fail("SendInput failed");
}

void mouseClick(HWND control, bool right) {
    RECT r{};
    GetWindowRect(control, &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // A click lands on whatever lies on top there; refuse to click something else.
    HWND hit = WindowFromPoint(POINT{x, y});
    if (hit != control && !IsChild(control, hit))
        fail("the middle of " + utf8(veskaroName(control)) + " is covered by " +
             utf8(className(hit)) + " " + utf8(windowText(GetAncestor(hit, GA_ROOT))));
    settlePointerAt(x, y);
    mouseAt(x, y, right);
}

// A point of the target's client area on the screen; refused when something else lies on
// top there.
POINT uncoveredPoint(HWND target, POINT p) {
    ClientToScreen(target, &p);
    HWND hit = WindowFromPoint(p);
    if (hit != target && !IsChild(target, hit))
        fail("the point " + num(p.x) + "," + num(p.y) + " is covered by " + utf8(className(hit)) +
             " " + utf8(windowText(GetAncestor(hit, GA_ROOT))));
    return p;
}

void clickAt(HWND target, POINT p, bool right) {
    p = uncoveredPoint(target, p);
    settlePointerAt(p.x, p.y);
    mouseAt(p.x, p.y, right);
}

// A real left click at a point of the window's client area, as an operator clicks into a
// window to work in it: the click alone asks for the foreground. Returns once the window
// is the foreground one and has stayed so a moment; fails with what is in front instead.
void clickToFront(HWND top, POINT p) {
    clickAt(top, p, false);
    DWORD since = 0;
    const bool stayed = waitFor(10, [&] {
        if (GetForegroundWindow() != top) {
            since = 0;
            return false;
        }
        if (!since) since = GetTickCount();
        return GetTickCount() - since >= 300;
    });
    HWND front = GetForegroundWindow();
    if (!stayed)
        fail("the click did not keep " + hwndText(top) +
             " in the foreground; in front: " + hwndText(front) + " " + utf8(className(front)));
}

// What an operator sees of a top-level window: its handle, class and caption (as the
// system keeps it, without asking the window).
std::string topJson(HWND h) {
    wchar_t caption[512] = {};
    if (h) GetWindowTextW(h, caption, 512);
    return "\"hwnd\":\"" + hwndText(h) + "\",\"class\":" + json(h ? className(h) : L"") +
           ",\"caption\":" + json(caption);
}

// A window of this process shown in front of the others for a while, as another program
// the operator brings forward; prints its handle once it is the foreground window.
void showWindowFor(const std::wstring& caption, int x, int y, int w, int h, double seconds) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"e2e_driver_window";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, x, y,
                                  w, h, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) fail("CreateWindowEx failed");
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    const DWORD deadline = GetTickCount() + DWORD(seconds * 1000);
    bool told = false;
    while (int(GetTickCount() - deadline) < 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (!told && GetForegroundWindow() == window) {
            out(hwndText(window));
            told = true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// The middle of a row's visible part, in the list's client area.
POINT rowPoint(HWND list, int row) {
    send(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    RemoteBuffer buf(list, sizeof(RECT));
    RECT r{};
    r.left = LVIR_BOUNDS;
    buf.write(&r, sizeof r);
    if (!send(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(buf.address())))
        fail("no row " + num(row));
    buf.read(&r, sizeof r);
    RECT client{};
    GetClientRect(list, &client);
    LONG left = std::max(r.left, client.left), right = std::min(r.right, client.right);
    return POINT{(left + right) / 2, (r.top + r.bottom) / 2};
}

// The drop-down list of a combo box: a window of the combo's process and class ComboLBox.
struct ComboListSearch {
    DWORD pid;
    HWND found = nullptr;
};

BOOL CALLBACK findComboList(HWND h, LPARAM p) {
    auto* search = reinterpret_cast<ComboListSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == search->pid && IsWindowVisible(h) && className(h) == L"ComboLBox") {
        search->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND droppedList(HWND combo) {
    ComboListSearch search{};
    GetWindowThreadProcessId(combo, &search.pid);
    EnumWindows(findComboList, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string comboEntries(HWND c) {
    LRESULT count = send(c, CB_GETCOUNT);
    std::string s = "[";
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT n = send(c, CB_GETLBTEXTLEN, WPARAM(i));
        std::wstring e(size_t(n > 0 ? n : 0) + 1, L'\0');
        send(c, CB_GETLBTEXT, WPARAM(i), LPARAM(e.data()));
        e.resize(wcslen(e.c_str()));
        s += (i ? "," : "") + json(e);
    }
    return s + "]";
}

HWND waitMenu(double seconds) {
    HWND menu = nullptr;
    waitFor(seconds, [&] {
        auto found = topLevel(L"", L"#32768", true);
        menu = found.empty() ? nullptr : found.front();
        return menu != nullptr;
    });
    return menu;
}

// The last item of a window's system menu, or the one back items before it, as the
// keyboard picks it: Alt+Space opens the menu, Up wraps to its last item (and goes back
// more, separators passed over), Enter chooses it. Where no menu comes, the command of
// the item is posted as the menu would send it, its id read from the window's system
// menu. Prints how: keys or posted.
void chooseLastSystemItem(HWND top, int back) {
    activate(top);
    sendCombination({VK_MENU, VK_SPACE});
    if (HWND menu = waitMenu(5)) {
        for (int i = 0; i <= back; ++i) sendKey(VK_UP);
        sendKey(VK_RETURN);
        if (!waitFor(10, [&] { return !IsWindowVisible(menu); }))
            fail("the system menu did not close");
        out("keys");
        return;
    }
    HMENU system = GetSystemMenu(top, FALSE);
    const int count = system ? GetMenuItemCount(system) : -1;
    if (count <= back) fail("no system menu came, and its items cannot be read");
    const UINT id = GetMenuItemID(system, count - 1 - back);
    if (id == UINT(-1)) fail("the system menu's item has no command");
    PostMessageW(top, WM_SYSCOMMAND, WPARAM(id), 0);
    out("posted");
}

// ---- the clipboard --------------------------------------------------------------------

bool openClipboard() {
    return waitFor(5, [] { return OpenClipboard(nullptr) != FALSE; });
}

HGLOBAL block(const void* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) fail("GlobalAlloc failed");
    memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
}

// What an operator might have copied: text with a character beyond the BMP, and a
// 2x2 picture.
void clipboardSet(const std::wstring& text) {
    struct {
        BITMAPINFOHEADER header;
        BYTE pixels[2][8];  // 24 bits a pixel, rows padded to 4 bytes
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 2;
    dib.header.biHeight = 2;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 24;
    dib.header.biCompression = BI_RGB;
    dib.header.biSizeImage = sizeof dib.pixels;
    const BYTE pixels[2][8] = {{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0},
                               {0x70, 0x80, 0x90, 0xa0, 0xb0, 0xc0, 0, 0}};
    memcpy(dib.pixels, pixels, sizeof pixels);
    if (!openClipboard()) fail("cannot open the clipboard");
    EmptyClipboard();
    bool ok = SetClipboardData(CF_UNICODETEXT,
                               block(text.c_str(), (text.size() + 1) * sizeof(wchar_t))) &&
              SetClipboardData(CF_DIB, block(&dib, sizeof dib));
    CloseClipboard();
    if (!ok) fail("SetClipboardData failed");
}

// A picture copied from an image viewer: a W x H 32-bit DIB alone, its pixels a grey
// ramp.
void copyPicture(long width, long height) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        fail("copy-picture: a side must be 1 to 4096");
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + size_t(width) * size_t(height) * 4);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    header->biSizeImage = DWORD(dib.size() - sizeof(BITMAPINFOHEADER));
    for (size_t i = sizeof(BITMAPINFOHEADER); i < dib.size(); ++i) dib[i] = BYTE(i * 7);
    if (!openClipboard()) fail("cannot open the clipboard");
    EmptyClipboard();
    bool ok = SetClipboardData(CF_DIB, block(dib.data(), dib.size())) != nullptr;
    CloseClipboard();
    if (!ok) fail("SetClipboardData failed");
}

bool handleFormat(UINT f) {
    return f == CF_BITMAP || f == CF_METAFILEPICT || f == CF_PALETTE || f == CF_ENHMETAFILE ||
           f == CF_OWNERDISPLAY || f == CF_DSPBITMAP || f == CF_DSPMETAFILEPICT ||
           f == CF_DSPENHMETAFILE || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST) ||
           (f >= CF_PRIVATEFIRST && f <= CF_PRIVATELAST);
}

// One JSON line per format, in format order: its number, its name when registered, and
// for memory blocks the size and the bytes (hex up to 256 bytes, else an FNV-1a hash);
// the Unicode text also as text.
std::string clipboardDump() {
    if (!openClipboard()) fail("cannot open the clipboard");
    std::vector<UINT> formats;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
    std::sort(formats.begin(), formats.end());
    std::string lines;
    for (UINT f : formats) {
        wchar_t name[256] = {};
        GetClipboardFormatNameW(f, name, 256);
        std::string line = "{\"format\":" + num(long(f)) + ",\"name\":" + json(name);
        if (handleFormat(f)) {
            line += ",\"handle\":true";
        } else if (HANDLE h = GetClipboardData(f)) {
            SIZE_T size = GlobalSize(h);
            auto* bytes = static_cast<const unsigned char*>(GlobalLock(h));
            line += ",\"size\":" + num((long long)size);
            if (bytes) {
                if (size <= 256) {
                    std::string hex;
                    char b[4];
                    for (SIZE_T i = 0; i < size; ++i) {
                        snprintf(b, sizeof b, "%02x", bytes[i]);
                        hex += b;
                    }
                    line += ",\"hex\":\"" + hex + "\"";
                } else {
                    unsigned long long hash = 1469598103934665603ULL;
                    for (SIZE_T i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
                    char b[24];
                    snprintf(b, sizeof b, "%016llx", hash);
                    line += ",\"fnv1a\":\"" + std::string(b) + "\"";
                }
                if (f == CF_UNICODETEXT)
                    line += ",\"text\":" +
                            json(std::wstring(
                                reinterpret_cast<const wchar_t*>(bytes),
                                wcsnlen(reinterpret_cast<const wchar_t*>(bytes), size / 2)));
                GlobalUnlock(h);
            }
        } else {
            line += ",\"data\":null";
        }
        lines += (lines.empty() ? "" : "\n") + line + "}";
    }
    CloseClipboard();
    return lines;
}

// Milliseconds since start, to a fraction.
double msSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return double(now.QuadPart - start.QuadPart) * 1000.0 / double(freq.QuadPart);
}

std::string msText(double ms) {
    char b[32];
    snprintf(b, sizeof b, "%.1f", ms);
    return b;
}

// A real left click on a list row, then the time until the clipboard holds again what
// it held before the click, byte for byte. The clipboard's data are read only once its
// sequence number moved on and it offers a picture and text again (the earlier clipboard
// has both, a reply's part one or the other): a read of a part would render it for a
// sender that offers it without data, as a clipboard monitor would. One JSON line:
// {"reply_ms":..,"restored_ms":..}, reply_ms being when the sequence number first moved.
// The client's input box (the demo client's one edit control), or null.
HWND clientInputBox() {
    HWND client = FindWindowW(L"WeChatMainWndForPC", nullptr);
    return client ? FindWindowExW(client, nullptr, L"EDIT", nullptr) : nullptr;
}

// Whether the box holds text, at least `least` units of it; a client that does not answer
// within a few milliseconds reads as empty, so the timing loop goes on.
bool holdsText(HWND box, DWORD_PTR least = 1) {
    DWORD_PTR length = 0;
    return box &&
           SendMessageTimeoutW(box, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5, &length) != 0 &&
           length >= least;
}

// A picture offered alone, as a sender offers a reply's picture part: a DIB and no text
// (the operator's earlier clipboard has both). Asked without opening the clipboard, so
// nothing is rendered.
bool pictureAloneOffered() {
    return IsClipboardFormatAvailable(CF_DIB) && !IsClipboardFormatAvailable(CF_UNICODETEXT);
}

// Times a click on a row: until the clipboard first changes (the reply offered), until
// the earlier clipboard is back, and, when the client's input box was empty, until it
// holds inputUnits units of text (-1 when neither within the limit): a reply in parts
// is in the box once its last part is. The box is watched on after the clipboard is
// back, so a paste that lands later is timed too.
void clickAndTimeRestore(HWND top, HWND list, int row, double limitSeconds, DWORD_PTR inputUnits) {
    POINT p = uncoveredPoint(list, rowPoint(list, row));
    const std::string before = clipboardDump();
    if (before.find("\"format\":8,") == std::string::npos)
        fail("the clipboard holds no DIB before the click");
    HWND input = clientInputBox();
    const bool watchInput = input && !holdsText(input);
    activate(top);
    settlePointerAt(p.x, p.y);
    const DWORD startSeq = GetClipboardSequenceNumber();
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    mouseAt(p.x, p.y, false);
    double replyMs = -1, restoredMs = -1, inputMs = -1;
    DWORD compared = startSeq;
    while (restoredMs < 0 || (watchInput && inputMs < 0)) {
        const DWORD seq = GetClipboardSequenceNumber();
        if (seq != startSeq && replyMs < 0) replyMs = msSince(start);
        if (restoredMs < 0 && seq != startSeq && seq != compared &&
            IsClipboardFormatAvailable(CF_DIB) && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            compared = seq;
            if (clipboardDump() == before) restoredMs = msSince(start);
        }
        if (watchInput && inputMs < 0 && holdsText(input, inputUnits)) inputMs = msSince(start);
        if (msSince(start) > limitSeconds * 1000) {
            if (restoredMs < 0)
                fail("the earlier clipboard did not come back within " +
                     msText(limitSeconds * 1000) + " ms");
            break;
        }
        Sleep(1);
    }
    out("{\"reply_ms\":" + msText(replyMs) + ",\"input_ms\":" + msText(inputMs) +
        ",\"restored_ms\":" + msText(restoredMs) + "}");
}

// What paste-row-then does between two parts; with nothing the script acts once the
// driver has returned, as with a command to the demo client.
enum class BetweenParts { Close, Copy, Nothing };

// Pastes a row (a left click, or its menu's 发送) and, the moment WHEN holds, does
// ACTION: as another program would act between two parts of a reply. WHEN: the client's
// input box holds text (a first part landed), or a picture is offered alone. ACTION:
// WM_CLOSE to the window, a copy of a text and a 2x2 picture, or nothing. Prints how
// long after the paste began WHEN held, as {"ms":..}.
void pasteRowThen(HWND top, HWND list, int row, bool send, bool whenInput, BetweenParts action,
                  const std::wstring& copied) {
    HWND input = clientInputBox();
    if (!input) fail("no client input box");
    if (!whenInput && pictureAloneOffered()) fail("a picture is offered alone before the paste");
    activate(top);
    clickAt(list, rowPoint(list, row), send);
    if (send) {
        HWND menu = waitMenu(10);
        if (!menu) fail("no pop-up menu within 10 s");
        sendKey(VK_DOWN);
        sendKey(VK_RETURN);
    }
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    for (;;) {
        if (whenInput ? holdsText(input) : pictureAloneOffered()) break;
        if (msSince(start) > 30000) fail("what the action waits for did not come within 30 s");
        Sleep(1);
    }
    const double ms = msSince(start);
    if (action == BetweenParts::Close) PostMessageW(top, WM_CLOSE, 0, 0);
    if (action == BetweenParts::Copy) clipboardSet(copied);
    out("{\"ms\":" + msText(ms) + "}");
}

// What the box and the list show, as far as telling one search's rows from another's
// needs: the box's text length, the list's row count and its first row's item value (0
// with no rows). With no rows at all only the box's text tells.
struct ListFace {
    LRESULT typed = 0;
    LRESULT rows = 0;
    LPARAM first = 0;
    bool operator==(const ListFace&) const = default;
};

ListFace listFace(HWND box, HWND list, RemoteBuffer& buf) {
    ListFace face;
    face.typed = send(box, WM_GETTEXTLENGTH);
    face.rows = send(list, LVM_GETITEMCOUNT);
    if (face.rows > 0) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        buf.write(&item, sizeof item);
        if (!send(list, LVM_GETITEMW, 0, LPARAM(buf.address()))) fail("LVM_GETITEM failed");
        buf.read(&item, sizeof item);
        face.first = item.lParam;
    }
    return face;
}

// Presses each key in the focused box and times, from just before the key goes in, until
// the box and the list answer their own messages with the text and rows they then keep. Each key waits until the
// window has handled everything before it and a moment more, so the paint of the last
// change is not counted. One JSON line per key.
void timeKeys(HWND top, HWND box, HWND list, double limitSeconds,
              const std::vector<std::string>& keys) {
    focus(top, box);
    RemoteBuffer buf(list, sizeof(LVITEMW));
    for (const std::string& key : keys) {
        const WORD vk = keyCode(key);
        send(top, WM_NULL);
        Sleep(300);
        const HWND focused = focusOf(top);
        if (GetForegroundWindow() != top || (focused != box && !IsChild(box, focused)))
            fail("the box lost the focus before the key " + key);
        const ListFace before = listFace(box, list, buf);
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        sendKey(vk);
        // Under Wine the list can answer between taking the new rows and their count, so
        // the time is that of the last change, once nothing has changed for a while.
        ListFace last = before;
        double firstMs = -1, lastMs = -1;
        for (;;) {
            const ListFace now = listFace(box, list, buf);
            const double ms = msSince(start);
            if (!(now == last)) {
                last = now;
                lastMs = ms;
                if (firstMs < 0) firstMs = ms;
            }
            if (lastMs >= 0 && ms - lastMs > 300) break;
            if (lastMs < 0 && ms > limitSeconds * 1000)
                fail("the list showed the same rows " + msText(limitSeconds * 1000) +
                     " ms after the key " + key);
            // A window takes sent messages before input: asking back to back would keep
            // the key waiting in its queue.
            Sleep(1);
        }
        out("{\"key\":" + json(std::wstring(key.begin(), key.end())) +
            ",\"rows_before\":" + num(long(before.rows)) + ",\"rows\":" + num(long(last.rows)) +
            ",\"first_change_ms\":" + msText(firstMs) + ",\"ms\":" + msText(lastMs) + "}");
    }
}

// Offers TEXT on the clipboard for delayed rendering, owned by a hidden window of this
// process, and answers the requests for SECONDS: one line per request,
// "render MS FORMAT" (or "render-all MS"), then "requests N". Tells whether anything on
// the desktop reads the clipboard by itself when it changes.
LRESULT CALLBACK offerProc(HWND h, UINT msg, WPARAM w, LPARAM l);
struct Offer {
    std::wstring text;
    LARGE_INTEGER start{};
    int requests = 0;
    bool closing = false;  // the owner's own end is no reader's request
} offer;

void renderText() {
    SetClipboardData(CF_UNICODETEXT,
                     block(offer.text.c_str(), (offer.text.size() + 1) * sizeof(wchar_t)));
}

LRESULT CALLBACK offerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_RENDERFORMAT) {
        ++offer.requests;
        out("render " + msText(msSince(offer.start)) + " " + num(long(w)));
        if (w == CF_UNICODETEXT) renderText();
        return 0;
    }
    if (msg == WM_RENDERALLFORMATS) {
        if (offer.closing) return 0;
        ++offer.requests;
        out("render-all " + msText(msSince(offer.start)));
        if (OpenClipboard(h)) {
            if (GetClipboardOwner() == h) renderText();
            CloseClipboard();
        }
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

void offerDelayed(const std::wstring& text, double seconds) {
    offer.text = text;
    WNDCLASSW wc{};
    wc.lpfnWndProc = offerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskaroE2eOffer";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    if (!owner) fail("cannot create the clipboard owner window");
    if (!waitFor(5, [&] { return OpenClipboard(owner) != FALSE; }))
        fail("cannot open the clipboard");
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
    QueryPerformanceCounter(&offer.start);
    while (msSince(offer.start) < seconds * 1000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    // Left empty rather than rendered when the owner goes.
    offer.closing = true;
    if (waitFor(5, [&] { return OpenClipboard(owner) != FALSE; })) {
        if (GetClipboardOwner() == owner) EmptyClipboard();
        CloseClipboard();
    }
    DestroyWindow(owner);
    out("requests " + num(offer.requests));
}

// ---- paste timing ---------------------------------------------------------------------

// Sends WM_NULL to the window every EVERY_MS for SECONDS and times each answer: how long
// the window's thread kept it waiting. One JSON line: {"probes":N,"max_ms":..,"gone":..},
// "gone" true when the window went away before the end (the probes stop then).
void probeAnswers(HWND top, double seconds, DWORD everyMs) {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    int probes = 0;
    double maxMs = 0;
    bool gone = false;
    while (msSince(start) < seconds * 1000) {
        LARGE_INTEGER sent;
        QueryPerformanceCounter(&sent);
        DWORD_PTR answer = 0;
        SetLastError(0);
        const bool answered =
            SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer) != 0 ||
            GetLastError() != ERROR_TIMEOUT;
        const double took = msSince(sent);
        if (!IsWindow(top)) {
            gone = true;
            break;
        }
        if (!answered) fail("the window did not answer within 30 s");
        ++probes;
        maxMs = std::max(maxMs, took);
        if (took < everyMs) Sleep(DWORD(everyMs - took));
    }
    out("{\"probes\":" + num(probes) + ",\"max_ms\":" + msText(maxMs) +
        ",\"gone\":" + (gone ? "true" : "false") + "}");
}

// The list box child of top that lists an entry with exactly this text, and the entry.
HWND listWithEntry(HWND top, const std::wstring& entry, int& index) {
    for (HWND c : children(top)) {
        if (lstrcmpiW(className(c).c_str(), L"ListBox") != 0) continue;
        LRESULT count = send(c, LB_GETCOUNT);
        for (LRESULT i = 0; i < count; ++i) {
            LRESULT n = send(c, LB_GETTEXTLEN, WPARAM(i));
            std::wstring text(size_t(n > 0 ? n : 0) + 1, L'\0');
            send(c, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
            text.resize(wcslen(text.c_str()));
            if (text == entry) {
                index = int(i);
                return c;
            }
        }
    }
    fail("no list box entry " + utf8(entry) + " in " + utf8(windowText(top)));
}

// Selects the entry as a click on it would (LB_SETCURSEL, then the parent's
// LBN_SELCHANGE), without activating its window; returns once its thread handled it.
void selectEntry(HWND top, const std::wstring& entry) {
    int index = -1;
    HWND list = listWithEntry(top, entry, index);
    send(list, LB_SETCURSEL, WPARAM(index));
    send(top, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), LPARAM(list));
}

// ---- the common file dialog ------------------------------------------------------------

struct ProcessDialogs {
    DWORD process = 0;
    std::vector<HWND> found;
};

BOOL CALLBACK collectDialog(HWND h, LPARAM p) {
    auto* d = reinterpret_cast<ProcessDialogs*>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process == d->process && IsWindowVisible(h) && className(h) == L"#32770")
        d->found.push_back(h);
    return TRUE;
}

BOOL CALLBACK collectProcessWindow(HWND h, LPARAM p) {
    auto* d = reinterpret_cast<ProcessDialogs*>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process == d->process && IsWindowVisible(h)) d->found.push_back(h);
    return TRUE;
}

// The process's visible top-level windows and their children: class, id, caption; for a
// failure's message, where a dialog other than the expected one came.
std::string processWindows(DWORD process) {
    ProcessDialogs windows;
    windows.process = process;
    EnumWindows(collectProcessWindow, reinterpret_cast<LPARAM>(&windows));
    std::string text;
    for (HWND top : windows.found) {
        text += "\n  " + utf8(className(top)) + " \"" + utf8(windowText(top)) + "\"";
        for (HWND c : children(top))
            text += "\n    " + utf8(className(c)) + " id " + num(GetDlgCtrlID(c)) + " \"" +
                    utf8(windowText(c)) + "\"";
    }
    return text;
}

BOOL CALLBACK findEdit(HWND h, LPARAM p) {
    if (className(h) != L"Edit") return TRUE;
    *reinterpret_cast<HWND*>(p) = h;
    return FALSE;
}

// The file name box of an open-file dialog: the edit box inside the combo box cmb13 (in
// Wine a ComboBoxEx32 holding a ComboBox holding it), or a plain edit box edt1 in older
// templates.
HWND fileNameBox(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, 0x47c)) {
        HWND edit = nullptr;
        EnumChildWindows(combo, findEdit, reinterpret_cast<LPARAM>(&edit));
        return edit;
    }
    return GetDlgItem(dialog, 0x480);
}

// Waits for a dialog of the process that shows the window owner, puts path in its file
// name box and presses Enter there, as the operator would; returns once it is gone.
void answerFileDialog(HWND owner, double seconds, const std::wstring& path) {
    ProcessDialogs dialogs;
    GetWindowThreadProcessId(owner, &dialogs.process);
    HWND dialog = nullptr;
    const bool shown = waitFor(seconds, [&] {
        dialogs.found.clear();
        EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&dialogs));
        for (HWND d : dialogs.found) {
            if (fileNameBox(d)) dialog = d;
        }
        return dialog != nullptr;
    });
    if (!shown)
        fail("no file dialog within " + num(long(seconds)) +
             " s; the process shows:" + processWindows(dialogs.process));
    const std::string caption = utf8(windowText(dialog));
    HWND box = fileNameBox(dialog);
    send(box, WM_SETTEXT, 0, LPARAM(path.c_str()));
    focus(dialog, box);
    sendKey(VK_RETURN);
    if (!waitFor(seconds, [&] { return !IsWindow(dialog); }))
        fail("the file dialog is still open after Enter");
    out(caption);
}

// ---- commands -------------------------------------------------------------------------

double seconds(const std::wstring& s) { return _wtof(s.c_str()); }

int usage() {
    fail(
        "usage: e2e_driver COMMAND ARGS\n"
        "  wait-window CAPTION SECONDS [N] wait for a visible top-level window (N of them);\n"
        "                                  print the HWND of one\n"
        "  wait-new-window CAPTION SECONDS [HANDLE...]  wait for a visible window with that\n"
        "                                  caption that is none of the HANDLEs; print its HWND\n"
        "  wait-window-of WINDOW CAPTION SECONDS  wait for a visible top-level window with\n"
        "                                  that caption of WINDOW's process; print its HWND\n"
        "  wait-gone CAPTION SECONDS [N]   wait until no window (at most N) has that caption\n"
        "  (a CAPTION or TITLE may also be a window's handle, 0x..., as wait-window prints it)\n"
        "  window CAPTION                  one JSON line: outer rect, client rect, styles,\n"
        "                                  process id\n"
        "  controls CAPTION                one JSON line per child control, in stacking order\n"
        "  message-box TITLE SECONDS [yes|no]  wait for a message box, print its text, press OK\n"
        "                                  (or the button Yes or No of a question)\n"
        "  count CAPTION                   number of top-level windows with that caption\n"
        "  count-dialogs TITLE             number of dialog windows (#32770) with that title\n"
        "  is-foreground CAPTION           prints yes or no\n"
        "  wait-foreground CAPTION SECONDS wait until that window is in the foreground\n"
        "  visible CAPTION                 yes when a visible window has that caption\n"
        "  minimize CAPTION                what the minimise button does\n"
        "  activate CAPTION                bring the window to the foreground\n"
        "  foreground                      the foreground window as one JSON line: handle,\n"
        "                                  class, caption\n"
        "  window-at X Y                   one JSON line: the window at that screen point\n"
        "                                  (WindowFromPoint) and its top-level window's handle,\n"
        "                                  class and caption\n"
        "  click-to-front CAPTION X Y      a real left click at X,Y of the window's client\n"
        "                                  area; wait until the window is in the foreground\n"
        "  show-window CAPTION X Y W H SECONDS  a window of the driver's in front for SECONDS;\n"
        "                                  prints its HWND once it is the foreground window\n"
        "  key CAPTION CONTROL KEY         focus the control, press Esc, Enter or Tab\n"
        "  press KEYS                      press a combination (Ctrl+Alt+Space, Alt+2, Enter)\n"
        "                                  where the focus is, as the keyboard would\n"
        "  key-down KEY / key-up KEY       one key (Ctrl, Alt, Shift or a key) down or up alone\n"
        "  press-holding HELD KEYS MS      HELD down, KEYS pressed, HELD up MS milliseconds later\n"
        "  time-keys CAPTION BOX LIST SECONDS KEY...  press each key in the focused box; one\n"
        "                                  JSON line each: ms until the list showed other rows\n"
        "  row-count CAPTION CONTROL       a list view's row count\n"
        "  hold-hotkey KEYS SECONDS        register KEYS as this program's hot key, print held,\n"
        "                                  keep it that long\n"
        "  type CAPTION CONTROL TEXT       focus the control, type the text\n"
        "  click CAPTION CONTROL [right]   a real click in the middle of the control\n"
        "  text CAPTION CONTROL            the control's text, as a JSON string\n"
        "  screen-rect CAPTION CONTROL     the control's rectangle on the screen: WxH+X+Y\n"
        "  focus CAPTION                   name of the control that holds the focus\n"
        "  move CAPTION X Y W H            move and size the window, as dragging its frame would\n"
        "  min-track                       the smallest outer size a framed window takes: W H\n"
        "  monitor-work CAPTION            the work area of the window's monitor: X Y W H\n"
        "  face-color                      the 3-D face colour (COLOR_3DFACE) as RRGGBB\n"
        "  rows CAPTION CONTROL            one JSON line per list row: item value, cells, "
        "selected\n"
        "  click-row CAPTION CONTROL ROW [right]  a real click in the middle of a list row\n"
        "  click-rows CAPTION CONTROL MS ROW...  real left clicks on those rows, MS milliseconds "
        "apart\n"
        "  click-in CAPTION                a real left click in the middle of a window's client "
        "area\n"
        "  set-text CAPTION CONTROL TEXT   WM_SETTEXT; \\r and \\n in TEXT stand for CR and LF\n"
        "  select-text CAPTION CONTROL START END  EM_SETSEL: characters START to END selected\n"
        "  answer-file-dialog CAPTION SECONDS PATH  wait for a file dialog (#32770) of the\n"
        "                                  process of window CAPTION, put PATH in its file name\n"
        "                                  box and press Enter; wait until it is gone\n"
        "  combo-drop CAPTION CONTROL      a real click on the drop button; prints the entries\n"
        "  combo-pick CAPTION CONTROL N    a real click on entry N of the dropped list\n"
        "  menu-choose N                   item N of the open pop-up menu: N+1 times Down, Enter\n"
        "  system-menu-last CAPTION [N]    the last item of the window's system menu (or N before\n"
        "                                  it, separators passed over): Alt+Space,\n"
        "                                  Up N+1 times, Enter (or its command posted where no "
        "menu\n"
        "                                  comes); prints keys or posted\n"
        "  clipboard-set TEXT              the clipboard: TEXT as Unicode text and a 2x2 DIB\n"
        "  clipboard-dump                  one JSON line per clipboard format, bytes or a hash\n"
        "  copy-picture W H                the clipboard: a W x H picture (CF_DIB) alone\n"
        "  click-and-time-restore CAPTION CONTROL ROW [SECONDS [UNITS]]\n"
        "                                  click a row, time until the earlier clipboard is back\n"
        "                                  and until the client's empty input box holds text\n"
        "                                  (UNITS units of it, 1 by default)\n"
        "  paste-row-then CAPTION CONTROL ROW click|send input|picture close|copy|none [TEXT]\n"
        "                                  paste a row; once the client's input box holds text,\n"
        "                                  or a picture is offered alone, WM_CLOSE to the window,\n"
        "                                  copy TEXT and a 2x2 DIB, or return; prints {\"ms\":..}\n"
        "  clipboard-offer-delayed TEXT SECONDS  offer TEXT for delayed rendering, log requests\n"
        "  probe-answers CAPTION SECONDS [EVERY_MS]  WM_NULL every EVERY_MS (50), timed; prints\n"
        "                                  the longest wait as one JSON line\n"
        "  click-rows-then-close CAPTION CONTROL GAP_MS CLOSE_MS ROW...  real left clicks on\n"
        "                                  those rows GAP_MS apart, then WM_CLOSE to the\n"
        "                                  window CLOSE_MS after the first click\n"
        "  select-then-click-row LIST_CAPTION ENTRY MS CAPTION CONTROL ROW  select ENTRY in\n"
        "                                  a list box of LIST_CAPTION's window, then MS\n"
        "                                  milliseconds later a real click on a list row\n"
        "  minimize-then-click-row MIN_CAPTION CAPTION CONTROL ROW  minimise MIN_CAPTION's\n"
        "                                  window, then at once a real click on a list row");
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) return usage();
    std::wstring cmd = argv[1];
    auto arg = [&](int i) -> std::wstring {
        if (i >= argc) usage();
        return argv[i];
    };

    if (cmd == L"wait-window") {
        const size_t least = argc > 4 ? size_t(_wtoi(argv[4])) : 1;
        HWND h = waitTopLevel(arg(2), seconds(arg(3)), nullptr, least);
        if (!h)
            fail(num(long(least)) + " window(s) " + utf8(arg(2)) + " not there within " +
                 utf8(arg(3)) + " s");
        out(hwndText(h));
    } else if (cmd == L"wait-new-window") {
        std::vector<HWND> known;
        for (int i = 4; i < argc; ++i) {
            HWND h = handleNamed(argv[i]);
            if (!h) usage();
            known.push_back(h);
        }
        HWND h = waitNewTopLevel(arg(2), seconds(arg(3)), known);
        if (!h) fail("no new window " + utf8(arg(2)) + " within " + utf8(arg(3)) + " s");
        out(hwndText(h));
    } else if (cmd == L"wait-window-of") {
        HWND of = needTopLevel(arg(2));
        HWND h = waitTopLevel(arg(3), seconds(arg(4)), nullptr, 1, processOf(of));
        if (!h)
            fail("no window " + utf8(arg(3)) + " of the process of " + hwndText(of) + " within " +
                 utf8(arg(4)) + " s");
        out(hwndText(h));
    } else if (cmd == L"wait-gone") {
        std::wstring caption = arg(2);
        const size_t most = argc > 4 ? size_t(_wtoi(argv[4])) : 0;
        if (!waitFor(seconds(arg(3)), [&] { return topLevel(caption).size() <= most; }))
            fail("window " + utf8(caption) + " still there after " + utf8(arg(3)) + " s");
    } else if (cmd == L"foreground") {
        out("{" + topJson(GetForegroundWindow()) + "}");
    } else if (cmd == L"window-at") {
        HWND hit = WindowFromPoint(POINT{_wtoi(arg(2).c_str()), _wtoi(arg(3).c_str())});
        out("{\"hit\":\"" + hwndText(hit) + "\"," +
            topJson(hit ? GetAncestor(hit, GA_ROOT) : nullptr) + "}");
    } else if (cmd == L"click-to-front") {
        clickToFront(needTopLevel(arg(2)), POINT{_wtoi(arg(3).c_str()), _wtoi(arg(4).c_str())});
    } else if (cmd == L"show-window") {
        showWindowFor(arg(2), _wtoi(arg(3).c_str()), _wtoi(arg(4).c_str()), _wtoi(arg(5).c_str()),
                      _wtoi(arg(6).c_str()), seconds(arg(7)));
    } else if (cmd == L"window") {
        out(windowJson(needTopLevel(arg(2))));
    } else if (cmd == L"controls") {
        HWND top = needTopLevel(arg(2));
        int z = 0;
        for (HWND c : children(top)) out(controlJson(top, c, z++));
    } else if (cmd == L"message-box") {
        HWND box = waitTopLevel(arg(2), seconds(arg(3)), L"#32770");
        if (!box) fail("no message box " + utf8(arg(2)) + " within " + utf8(arg(3)) + " s");
        std::wstring text;
        std::vector<HWND> buttons;
        for (HWND c : children(box)) {
            std::wstring cls = className(c);
            if (cls == L"Static" && GetDlgCtrlID(c) != 20 /* the icon */) {
                std::wstring t = windowText(c);
                if (!t.empty()) text = t;
            }
            if (cls == L"Button" && IsWindowVisible(c)) buttons.push_back(c);
        }
        std::string buttonTexts = "[";
        for (size_t i = 0; i < buttons.size(); ++i)
            buttonTexts += (i ? "," : "") + json(windowText(buttons[i]));
        buttonTexts += "]";
        out("{\"text\":" + json(text) + ",\"buttons\":" + buttonTexts + ",\"owner\":\"" +
            hwndText(GetWindow(box, GW_OWNER)) + "\"}");
        const std::wstring answer = argc > 4 ? argv[4] : L"";
        const int id = answer == L"yes" ? IDYES : answer == L"no" ? IDNO : IDOK;
        HWND press = GetDlgItem(box, id);
        if (!press && id == IDOK && buttons.size() == 1) press = buttons.front();
        if (!press) fail("message box has no button " + (answer.empty() ? "OK" : utf8(answer)));
        PostMessageW(press, BM_CLICK, 0, 0);
        if (!waitFor(10, [&] { return !IsWindow(box); }))
            fail("message box did not close on " + (answer.empty() ? "OK" : utf8(answer)));
    } else if (cmd == L"count") {
        out(num(long(topLevel(arg(2)).size())));
    } else if (cmd == L"count-dialogs") {
        out(num(long(topLevel(arg(2), L"#32770").size())));
    } else if (cmd == L"visible") {
        out(topLevel(arg(2), nullptr, true).empty() ? "no" : "yes");
    } else if (cmd == L"wait-foreground") {
        std::wstring caption = arg(2);
        auto isForeground = [&] { return isNamed(GetForegroundWindow(), caption); };
        if (!waitFor(seconds(arg(3)), isForeground))
            fail("window " + utf8(caption) + " not in the foreground within " + utf8(arg(3)) +
                 " s");
    } else if (cmd == L"minimize") {
        // What the title bar's minimise button sends.
        HWND top = needTopLevel(arg(2));
        PostMessageW(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (!waitFor(10, [&] { return IsIconic(top) != FALSE; })) fail("window did not minimise");
    } else if (cmd == L"is-foreground") {
        out(isNamed(GetForegroundWindow(), arg(2)) ? "yes" : "no");
    } else if (cmd == L"activate") {
        activate(needTopLevel(arg(2)));
    } else if (cmd == L"key") {
        HWND top = needTopLevel(arg(2));
        HWND c = needControl(top, arg(3));
        WORD vk = keyCode(utf8(arg(4)));
        focus(top, c);
        sendKey(vk);
    } else if (cmd == L"press") {
        sendCombination(keyCombination(utf8(arg(2))));
    } else if (cmd == L"key-down" || cmd == L"key-up") {
        sendKeyEvent(namedKey(utf8(arg(2))), cmd == L"key-up");
    } else if (cmd == L"press-holding") {
        // The held key goes down first and up last, HOLD_MS after the combination.
        const WORD held = namedKey(utf8(arg(2)));
        const std::vector<WORD> keys = keyCombination(utf8(arg(3)));
        const DWORD hold = DWORD(_wtoi(arg(4).c_str()));
        sendKeyEvent(held, false);
        sendCombination(keys);
        Sleep(hold);
        sendKeyEvent(held, true);
    } else if (cmd == L"time-keys") {
        HWND top = needTopLevel(arg(2));
        HWND box = needControl(top, arg(3));
        HWND list = needControl(top, arg(4));
        const double limit = seconds(arg(5));
        std::vector<std::string> keys;
        for (int i = 6; i < argc; ++i) keys.push_back(utf8(argv[i]));
        if (keys.empty()) usage();
        timeKeys(top, box, list, limit, keys);
    } else if (cmd == L"row-count") {
        HWND top = needTopLevel(arg(2));
        out(num(long(send(needControl(top, arg(3)), LVM_GETITEMCOUNT))));
    } else if (cmd == L"hold-hotkey") {
        const std::vector<WORD> keys = keyCombination(utf8(arg(2)));
        if (!RegisterHotKey(nullptr, 1, hotKeyModifiers(keys), keys.back()))
            fail("RegisterHotKey failed: " + num(long(GetLastError())));
        out("held");
        Sleep(DWORD(seconds(arg(3)) * 1000));
    } else if (cmd == L"type") {
        HWND top = needTopLevel(arg(2));
        HWND c = needControl(top, arg(3));
        focus(top, c);
        sendText(arg(4));
    } else if (cmd == L"click") {
        HWND top = needTopLevel(arg(2));
        HWND c = needControl(top, arg(3));
        activate(top);
        mouseClick(c, argc > 4 && std::wstring(argv[4]) == L"right");
    } else if (cmd == L"text") {
        HWND top = needTopLevel(arg(2));
        out(json(windowText(needControl(top, arg(3)))));
    } else if (cmd == L"screen-rect") {
        HWND top = needTopLevel(arg(2));
        RECT r{};
        GetWindowRect(needControl(top, arg(3)), &r);
        out(num(r.right - r.left) + "x" + num(r.bottom - r.top) + "+" + num(r.left) + "+" +
            num(r.top));
    } else if (cmd == L"focus") {
        HWND top = needTopLevel(arg(2));
        HWND f = focusOf(top);
        HWND named = f;
        while (named && named != top && veskaroName(named).empty()) named = GetParent(named);
        out(named && named != top ? utf8(veskaroName(named)) : "");
    } else if (cmd == L"move") {
        HWND top = needTopLevel(arg(2));
        int x = _wtoi(arg(3).c_str()), y = _wtoi(arg(4).c_str());
        int w = _wtoi(arg(5).c_str()), h = _wtoi(arg(6).c_str());
        if (!SetWindowPos(top, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE))
            fail("SetWindowPos failed");
    } else if (cmd == L"rows") {
        HWND top = needTopLevel(arg(2));
        std::string lines = listRows(needControl(top, arg(3)));
        if (!lines.empty()) out(lines);
    } else if (cmd == L"click-row") {
        HWND top = needTopLevel(arg(2));
        HWND list = needControl(top, arg(3));
        bool right = argc > 5 && std::wstring(argv[5]) == L"right";
        activate(top);
        clickAt(list, rowPoint(list, _wtoi(arg(4).c_str())), right);
    } else if (cmd == L"click-rows") {
        // Every point is found before the first click, so the clicks are only the gap apart.
        HWND top = needTopLevel(arg(2));
        HWND list = needControl(top, arg(3));
        DWORD gap = DWORD(_wtoi(arg(4).c_str()));
        std::vector<POINT> points;
        for (int i = 5; i < argc; ++i)
            points.push_back(uncoveredPoint(list, rowPoint(list, _wtoi(argv[i]))));
        if (points.empty()) usage();
        activate(top);
        settlePointerAt(points[0].x, points[0].y);
        for (size_t i = 0; i < points.size(); ++i) {
            if (i) Sleep(gap);
            mouseAt(points[i].x, points[i].y, false);
        }
    } else if (cmd == L"click-in") {
        HWND top = needTopLevel(arg(2));
        RECT r{};
        GetClientRect(top, &r);
        clickAt(top, POINT{r.right / 2, r.bottom / 2}, false);
    } else if (cmd == L"set-text") {
        HWND top = needTopLevel(arg(2));
        HWND c = needControl(top, arg(3));
        std::wstring text;
        std::wstring given = arg(4);
        for (size_t i = 0; i < given.size(); ++i) {
            if (given[i] == L'\\' && i + 1 < given.size() &&
                (given[i + 1] == L'r' || given[i + 1] == L'n')) {
                text += given[++i] == L'r' ? L'\r' : L'\n';
            } else {
                text += given[i];
            }
        }
        send(c, WM_SETTEXT, 0, LPARAM(text.c_str()));
    } else if (cmd == L"select-text") {
        HWND top = needTopLevel(arg(2));
        send(needControl(top, arg(3)), EM_SETSEL, WPARAM(_wtoi(arg(4).c_str())),
             LPARAM(_wtoi(arg(5).c_str())));
    } else if (cmd == L"answer-file-dialog") {
        answerFileDialog(needTopLevel(arg(2)), seconds(arg(3)), arg(4));
    } else if (cmd == L"combo-drop") {
        HWND top = needTopLevel(arg(2));
        HWND combo = needControl(top, arg(3));
        activate(top);
        RECT r{};
        GetClientRect(combo, &r);
        // The drop button lies at the right end of the field.
        clickAt(combo, POINT{r.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1, r.bottom / 2},
                false);
        if (!waitFor(10,
                     [&] { return send(combo, CB_GETDROPPEDSTATE) != 0 && droppedList(combo); }))
            fail("the drop-down list did not open");
        out(comboEntries(combo));
    } else if (cmd == L"combo-pick") {
        HWND top = needTopLevel(arg(2));
        HWND combo = needControl(top, arg(3));
        HWND list = droppedList(combo);
        if (!list || !send(combo, CB_GETDROPPEDSTATE)) fail("the drop-down list is not open");
        int index = _wtoi(arg(4).c_str());
        // A list box message below WM_USER: the system carries the rectangle across.
        RECT r{};
        if (send(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&r)) == LB_ERR)
            fail("no entry " + num(index));
        clickAt(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, false);
        if (!waitFor(10, [&] { return send(combo, CB_GETDROPPEDSTATE) == 0; }))
            fail("the drop-down list did not close");
    } else if (cmd == L"menu-choose") {
        HWND menu = waitMenu(10);
        if (!menu) fail("no pop-up menu within 10 s");
        int index = _wtoi(arg(2).c_str());
        for (int i = 0; i <= index; ++i) sendKey(VK_DOWN);
        sendKey(VK_RETURN);
        if (!waitFor(10, [&] { return !IsWindowVisible(menu); }))
            fail("the pop-up menu did not close");
    } else if (cmd == L"system-menu-last") {
        chooseLastSystemItem(needTopLevel(arg(2)), argc > 3 ? _wtoi(argv[3]) : 0);
    } else if (cmd == L"clipboard-set") {
        clipboardSet(arg(2));
    } else if (cmd == L"copy-picture") {
        copyPicture(_wtol(arg(2).c_str()), _wtol(arg(3).c_str()));
    } else if (cmd == L"clipboard-dump") {
        std::string lines = clipboardDump();
        if (!lines.empty()) out(lines);
    } else if (cmd == L"click-and-time-restore") {
        HWND top = needTopLevel(arg(2));
        HWND list = needControl(top, arg(3));
        clickAndTimeRestore(top, list, _wtoi(arg(4).c_str()), argc > 5 ? seconds(argv[5]) : 10,
                            argc > 6 ? DWORD_PTR(_wtoi(argv[6])) : 1);
    } else if (cmd == L"paste-row-then") {
        HWND top = needTopLevel(arg(2));
        HWND list = needControl(top, arg(3));
        const std::wstring how = arg(5), when = arg(6), action = arg(7);
        if ((how != L"click" && how != L"send") || (when != L"input" && when != L"picture") ||
            (action != L"close" && action != L"copy" && action != L"none"))
            usage();
        const BetweenParts between = action == L"close"  ? BetweenParts::Close
                                     : action == L"copy" ? BetweenParts::Copy
                                                         : BetweenParts::Nothing;
        pasteRowThen(top, list, _wtoi(arg(4).c_str()), how == L"send", when == L"input", between,
                     between == BetweenParts::Copy ? arg(8) : L"");
    } else if (cmd == L"clipboard-offer-delayed") {
        offerDelayed(arg(2), seconds(arg(3)));
    } else if (cmd == L"probe-answers") {
        HWND top = needTopLevel(arg(2));
        probeAnswers(top, seconds(arg(3)), argc > 4 ? DWORD(_wtoi(argv[4])) : 50);
    } else if (cmd == L"click-rows-then-close") {
        // Every point is found before the first click, so the clicks are only the gap apart.
        HWND top = needTopLevel(arg(2));
        HWND list = needControl(top, arg(3));
        DWORD gap = DWORD(_wtoi(arg(4).c_str()));
        DWORD closeAfter = DWORD(_wtoi(arg(5).c_str()));
        std::vector<POINT> points;
        for (int i = 6; i < argc; ++i)
            points.push_back(uncoveredPoint(list, rowPoint(list, _wtoi(argv[i]))));
        if (points.empty()) usage();
        activate(top);
        settlePointerAt(points[0].x, points[0].y);
        LARGE_INTEGER first;
        QueryPerformanceCounter(&first);
        for (size_t i = 0; i < points.size(); ++i) {
            if (i) Sleep(gap);
            mouseAt(points[i].x, points[i].y, false);
        }
        const double spent = msSince(first);
        if (spent < closeAfter) Sleep(DWORD(closeAfter - spent));
        PostMessageW(top, WM_CLOSE, 0, 0);
    } else if (cmd == L"select-then-click-row") {
        // Everything for the click is ready before the selection, so only the gap lies
        // between the two.
        HWND listTop = needTopLevel(arg(2));
        std::wstring entry = arg(3);
        DWORD gap = DWORD(_wtoi(arg(4).c_str()));
        HWND top = needTopLevel(arg(5));
        HWND list = needControl(top, arg(6));
        POINT p = uncoveredPoint(list, rowPoint(list, _wtoi(arg(7).c_str())));
        activate(top);
        settlePointerAt(p.x, p.y);
        selectEntry(listTop, entry);
        Sleep(gap);
        mouseAt(p.x, p.y, false);
    } else if (cmd == L"minimize-then-click-row") {
        // The click follows the minimise at once: the assistant docks beside the client's
        // window at its next tick, and a minimised window's rectangle is its icon's.
        HWND minimise = needTopLevel(arg(2));
        HWND top = needTopLevel(arg(3));
        HWND list = needControl(top, arg(4));
        POINT p = uncoveredPoint(list, rowPoint(list, _wtoi(arg(5).c_str())));
        activate(top);
        settlePointerAt(p.x, p.y);
        PostMessageW(minimise, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (!waitFor(10, [&] { return IsIconic(minimise) != FALSE; }))
            fail("window did not minimise");
        mouseAt(p.x, p.y, false);
    } else if (cmd == L"face-color") {
        COLORREF c = GetSysColor(COLOR_3DFACE);
        char text[8];
        snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        out(text);
    } else if (cmd == L"monitor-work") {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        HMONITOR monitor = MonitorFromWindow(needTopLevel(arg(2)), MONITOR_DEFAULTTONEAREST);
        if (!GetMonitorInfoW(monitor, &info)) fail("GetMonitorInfo failed");
        const RECT& r = info.rcWork;
        out(num(r.left) + " " + num(r.top) + " " + num(r.right - r.left) + " " +
            num(r.bottom - r.top));
    } else if (cmd == L"min-track") {
        out(num(GetSystemMetrics(SM_CXMINTRACK)) + " " + num(GetSystemMetrics(SM_CYMINTRACK)));
    } else {
        return usage();
    }
    return 0;
}
