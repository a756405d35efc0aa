// layer_check: the Win32 control model's delayed calls on the real system. Each runs once,
// no sooner than asked, on the UI thread, from the main loop, a message box's modal loop
// and a dispatch of what is waiting, also when asked for from another thread or from
// inside another delayed call. Then the boxes under real input: a rich edit box's right
// click, by the mouse and by the keyboard, and a read-only box that takes no typing. One
// line per check, "ok NAME" or "FAIL NAME: details"; exits 1 when a check failed.
#include "platform/win32/Win32Api.h"

#include <richedit.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/win32/Win32WindowLayer.h"

using namespace veskaro;

namespace {

int failures = 0;

void check(bool ok, const std::string& name, const std::string& details = "") {
    if (ok) {
        std::printf("ok %s\n", name.c_str());
    } else {
        std::printf("FAIL %s: %s\n", name.c_str(), details.c_str());
        ++failures;
    }
    std::fflush(stdout);
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

constexpr char kWindow[] = "check";
constexpr wchar_t kCaption[] = L"VeskaroLayerCheck";

ui::WindowForm windowForm(const char* name, const char* caption, int32_t height) {
    ui::WindowForm form;
    form.name = name;
    form.caption = caption;
    form.outerWidth = 300;
    form.outerHeight = height;
    return form;
}

ui::WindowForm checkForm() { return windowForm(kWindow, "VeskaroLayerCheck", 200); }

void checkDispatchPending(ui::WindowLayer& layer) {
    int runs = 0;
    layer.after(40, [&] { ++runs; });
    layer.dispatchPending();
    check(runs == 0, "a delayed call does not run before its time", std::to_string(runs) + " runs");
    Sleep(100);
    layer.dispatchPending();
    check(runs == 1, "dispatchPending runs a delayed call that is due",
          std::to_string(runs) + " runs");
    Sleep(100);
    layer.dispatchPending();
    check(runs == 1, "a delayed call runs once", std::to_string(runs) + " runs");
}

struct FromThread {
    ui::WindowLayer* layer;
    std::vector<std::string>* order;
    DWORD uiThread;
    bool ranOnUiThread = false;
};

DWORD WINAPI askFromThread(void* param) {
    auto* me = static_cast<FromThread*>(param);
    me->layer->after(80, [me] {
        me->order->push_back("thread");
        me->ranOnUiThread = GetCurrentThreadId() == me->uiThread;
    });
    return 0;
}

// The loop's own timers and calls in time order; the last call closes the window, which
// ends the loop.
void checkMainLoop(ui::WindowLayer& layer) {
    std::vector<std::string> order;
    const DWORD start = GetTickCount();
    DWORD earlyAt = 0;
    layer.after(160, [&] {
        order.push_back("late");
        layer.after(30, [&] {
            order.push_back("chained");
            PostMessageW(FindWindowW(nullptr, kCaption), WM_CLOSE, 0, 0);
        });
    });
    layer.after(40, [&] {
        order.push_back("early");
        earlyAt = GetTickCount() - start;
    });
    FromThread from{&layer, &order, GetCurrentThreadId()};
    HANDLE thread = CreateThread(nullptr, 0, askFromThread, &from, 0, nullptr);
    // The other thread's request is carried over by a sent message, served by the loop.
    layer.run();
    if (thread != nullptr) {
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
    check(joined(order) == "early thread late chained",
          "the main loop runs delayed calls once each, in time order", joined(order));
    check(earlyAt >= 35, "a delayed call runs no sooner than asked",
          "after " + std::to_string(earlyAt) + " ms of 40");
    check(from.ranOnUiThread, "a call asked for from another thread runs on the UI thread", "");
}

BOOL CALLBACK closeBox(HWND window, LPARAM closed) {
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (std::wstring(cls) != L"#32770") return TRUE;
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    *reinterpret_cast<bool*>(closed) = true;
    return FALSE;
}

// Another thread closes the box if the call never comes, so a failure ends.
struct Watchdog {
    DWORD uiThread;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    static DWORD WINAPI main(void* param) {
        auto* me = static_cast<Watchdog*>(param);
        if (WaitForSingleObject(me->done, 10000) == WAIT_OBJECT_0) return 0;
        bool closed = false;
        EnumThreadWindows(me->uiThread, closeBox, reinterpret_cast<LPARAM>(&closed));
        return 0;
    }
};

void checkModalLoop(ui::WindowLayer& layer) {
    bool closedByCall = false;
    layer.after(100, [&] {
        EnumThreadWindows(GetCurrentThreadId(), closeBox, reinterpret_cast<LPARAM>(&closedByCall));
    });
    Watchdog watchdog{GetCurrentThreadId()};
    HANDLE guard = CreateThread(nullptr, 0, Watchdog::main, &watchdog, 0, nullptr);
    layer.messageBox("layer_check", "layer_check");
    check(closedByCall, "a message box's loop runs a delayed call",
          "the box was never closed by it");
    SetEvent(watchdog.done);
    if (guard != nullptr) {
        WaitForSingleObject(guard, 5000);
        CloseHandle(guard);
    }
    CloseHandle(watchdog.done);
}

// Real input, as the operator's hand gives it: the system's queue, then the window's.
void sendInputs(std::vector<INPUT> in) {
    if (SendInput(UINT(in.size()), in.data(), sizeof(INPUT)) != in.size())
        std::printf("SendInput failed\n");
}

INPUT keyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

INPUT mouseInput(DWORD flags, POINT at = {}) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = LONG((at.x * 65535LL) / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = LONG((at.y * 65535LL) / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = flags;
    return in;
}

// Dispatches until done holds, or for at most ms milliseconds.
bool dispatchUntil(ui::WindowLayer& layer, DWORD ms, const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        layer.dispatchPending();
        Sleep(10);
    }
    return true;
}

constexpr char kBoxes[] = "boxes";
constexpr char kNote[] = "note";
constexpr char kShown[] = "shown";

ui::WindowForm boxesForm() {
    ui::WindowForm form = windowForm(kBoxes, "VeskaroLayerBoxes", 260);
    ui::ControlForm& note =
        add(form, kNote, ui::ControlKind::RichEditBox, 10, 10, 270, 100, "right click here");
    note.multiLine = true;
    ui::ControlForm& shown = add(form, kShown, ui::ControlKind::EditBox, 10, 120, 270, 90, "kept");
    shown.multiLine = true;
    shown.readOnly = true;
    return form;
}

// Input that opened a modal loop of the system's (a menu) would hold the checks for good:
// past its time the process ends with the check that hung.
struct HangGuard {
    const char* name;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, main, this, 0, nullptr);

    ~HangGuard() {
        SetEvent(done);
        if (thread != nullptr) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        CloseHandle(done);
    }
    static DWORD WINAPI main(void* param) {
        auto* me = static_cast<HangGuard*>(param);
        if (WaitForSingleObject(me->done, 30000) == WAIT_OBJECT_0) return 0;
        std::printf("FAIL %s: hung\n", me->name);
        std::fflush(stdout);
        ExitProcess(1);
    }
};

// The mouse's right button and the keyboard's context-menu key and Shift+F10 in the rich
// edit box each raise RightClick once; the box keeps the focus and its selection.
void checkRichEditRightClick(ui::WindowLayer& layer) {
    HangGuard guard{"the boxes under real input"};
    if (!layer.load(boxesForm())) {
        check(false, "the boxes' window loads", "refused");
        return;
    }
    int rightClicks = 0;
    layer.bind(kBoxes, kNote, ui::Event::RightClick, [&] { ++rightClicks; });
    HWND top = FindWindowW(nullptr, L"VeskaroLayerBoxes");
    HWND note = FindWindowExW(top, nullptr, RICHEDIT_CLASSW, nullptr);
    layer.focus(kBoxes, kNote);
    CHARRANGE word{6, 11};  // "click"
    SendMessageW(note, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&word));
    layer.dispatchPending();
    RECT r{};
    GetWindowRect(note, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The pointer first, then the button: a hand moves before it clicks.
    sendInputs({mouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, middle)});
    dispatchUntil(layer, 300, [] { return false; });
    sendInputs({mouseInput(MOUSEEVENTF_RIGHTDOWN), mouseInput(MOUSEEVENTF_RIGHTUP)});
    dispatchUntil(layer, 2000, [&] { return rightClicks > 0; });
    dispatchUntil(layer, 200, [] { return false; });  // none more
    check(rightClicks == 1, "a right click in a rich edit box raises RightClick once",
          std::to_string(rightClicks) + " raised");
    CHARRANGE selected{};
    SendMessageW(note, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selected));
    check(GetFocus() == note && selected.cpMin == word.cpMin && selected.cpMax == word.cpMax,
          "the rich edit box keeps the focus and its selection through a right click",
          std::string(GetFocus() == note ? "" : "the focus went; ") + "selection " +
              std::to_string(selected.cpMin) + "-" + std::to_string(selected.cpMax));

    const struct {
        const char* name;
        std::vector<INPUT> keys;
    } keys[] = {
        {"the context-menu key", {keyInput(VK_APPS, false), keyInput(VK_APPS, true)}},
        {"Shift+F10",
         {keyInput(VK_SHIFT, false), keyInput(VK_F10, false), keyInput(VK_F10, true),
          keyInput(VK_SHIFT, true)}},
    };
    for (const auto& k : keys) {
        const int before = rightClicks;
        sendInputs(k.keys);
        dispatchUntil(layer, 2000, [&] { return rightClicks > before; });
        dispatchUntil(layer, 200, [] { return false; });
        check(rightClicks == before + 1,
              std::string(k.name) + " in a rich edit box raises RightClick once",
              std::to_string(rightClicks - before) + " raised");
    }

    layer.focus(kBoxes, kShown);
    INPUT typed[2] = {};
    for (INPUT& in : typed) {
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = L'x';
        in.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    typed[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    sendInputs({typed[0], typed[1], keyInput(VK_RETURN, false), keyInput(VK_RETURN, true)});
    dispatchUntil(layer, 300, [] { return false; });
    const std::string text = layer.text(kBoxes, kShown, ui::Property::Text);
    check(text == "kept", "a read-only edit box takes no typing", "it holds \"" + text + "\"");
    layer.set(kBoxes, kShown, ui::Property::Text, std::string("written"));
    check(layer.text(kBoxes, kShown, ui::Property::Text) == "written",
          "a read-only edit box shows what the program writes", "");
    layer.close(kBoxes);
}

}  // namespace

int main() {
    ui::Win32WindowLayer layer;
    if (!layer.load(checkForm())) {
        std::printf("FAIL the window could not be loaded\n");
        return 1;
    }
    checkDispatchPending(layer);
    checkRichEditRightClick(layer);
    checkMainLoop(layer);
    checkModalLoop(layer);
    std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks FAILED");
    return failures == 0 ? 0 : 1;
}
