// layer_check: the Win32 control model's delayed calls on the real system. Each runs once,
// no sooner than asked, on the UI thread, from the main loop, a message box's modal loop
// and a dispatch of what is waiting, also when asked for from another thread or from
// inside another delayed call. One line per check, "ok NAME" or "FAIL NAME: details";
// exits 1 when a check failed.
#include "platform/win32/Win32Api.h"

#include <cstdio>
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

ui::WindowForm checkForm() {
    ui::WindowForm form;
    form.name = kWindow;
    form.caption = "VeskaroLayerCheck";
    form.outerWidth = 300;
    form.outerHeight = 200;
    return form;
}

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

}  // namespace

int main() {
    ui::Win32WindowLayer layer;
    if (!layer.load(checkForm())) {
        std::printf("FAIL the window could not be loaded\n");
        return 1;
    }
    checkDispatchPending(layer);
    checkMainLoop(layer);
    checkModalLoop(layer);
    std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks FAILED");
    return failures == 0 ? 0 : 1;
}
