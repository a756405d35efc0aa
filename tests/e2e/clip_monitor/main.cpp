// clip_monitor [--delay MS] LOG [STOPFILE]: a clipboard monitor, as clipboard managers and
// remote desktop tools are: a hidden window that listens for clipboard changes and, on
// each, opens the clipboard with its window and reads every format it holds. A format
// offered for delayed rendering is rendered by that read. With --delay each change is read
// MS milliseconds after it came (a timer per change), as clipboard managers wait for a
// program to finish what it puts there; without it, at once.
//
// It prints "listening" once registered, then appends one JSON line to LOG per read:
//   {"ms":TICK,"seq":SEQUENCE,"changed":SEQUENCE,"read":N,"formats":[{"format":F,"name":..,
//    "size":..,"text":..},..]}
// "seq" is the clipboard's sequence number at the read, "changed" the one at the change
// the read answers; N counts the reads from 1; "size" is a memory block's size (absent for handle formats
// and for data the clipboard did not give: then "data":null); "text" is the Unicode text.
// A read that cannot open the clipboard logs {"ms":..,"seq":..,"read":N,"open":false}.
// It runs until it is killed or STOPFILE exists (looked for every 50 ms); exit 1 when
// LOG cannot be opened or the listener not registered.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

#include "tests/e2e/support/WideJson.h"

namespace {

constexpr UINT_PTR kStopTimer = 1;
constexpr UINT_PTR kFirstReadTimer = 2;  // one timer per change from here on

std::wstring logPath, stopPath;
int reads = 0;
UINT delayMs = 0;
UINT_PTR nextReadTimer = kFirstReadTimer;
std::map<UINT_PTR, DWORD> changeOfTimer;  // the sequence number each waiting read answers

using veskaro::e2e::json;
using veskaro::e2e::utf8;

bool isHandleFormat(UINT f) {
    return f == CF_BITMAP || f == CF_METAFILEPICT || f == CF_PALETTE || f == CF_ENHMETAFILE ||
           f == CF_OWNERDISPLAY || f == CF_DSPBITMAP || f == CF_DSPMETAFILEPICT ||
           f == CF_DSPENHMETAFILE || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST) ||
           (f >= CF_PRIVATEFIRST && f <= CF_PRIVATELAST);
}

// One format's entry; GetClipboardData is called for every format, handle formats too,
// since that call is what makes the owner render.
std::string readFormat(UINT f) {
    wchar_t name[256] = {};
    GetClipboardFormatNameW(f, name, 256);
    std::string s = "{\"format\":" + std::to_string(f) + ",\"name\":" + json(name);
    HANDLE data = GetClipboardData(f);
    if (!data) return s + ",\"data\":null}";
    if (isHandleFormat(f)) return s + ",\"handle\":true}";
    SIZE_T size = GlobalSize(data);
    s += ",\"size\":" + std::to_string(size);
    if (f == CF_UNICODETEXT) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            s += ",\"text\":" + json(std::wstring(units, wcsnlen(units, size / sizeof(wchar_t))));
            GlobalUnlock(data);
        }
    }
    return s + "}";
}

void append(const std::string& line) {
    HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string s = line + "\n";
    DWORD written = 0;
    WriteFile(file, s.data(), DWORD(s.size()), &written, nullptr);
    CloseHandle(file);
}

void readClipboard(HWND window, DWORD changed) {
    ++reads;
    std::string head = "{\"ms\":" + std::to_string(GetTickCount()) +
                       ",\"seq\":" + std::to_string(GetClipboardSequenceNumber()) +
                       ",\"changed\":" + std::to_string(changed) +
                       ",\"read\":" + std::to_string(reads);
    // Another process may hold the clipboard open for a moment.
    bool open = false;
    for (int i = 0; i < 20 && !(open = OpenClipboard(window)); ++i) Sleep(5);
    if (!open) {
        append(head + ",\"open\":false}");
        return;
    }
    std::string formats;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        formats += (formats.empty() ? "" : ",") + readFormat(f);
    CloseClipboard();
    append(head + ",\"formats\":[" + formats + "]}");
}

LRESULT CALLBACK windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_CLIPBOARDUPDATE:
            if (delayMs == 0) {
                readClipboard(h, GetClipboardSequenceNumber());
            } else if (SetTimer(h, nextReadTimer, delayMs, nullptr)) {
                changeOfTimer[nextReadTimer++] = GetClipboardSequenceNumber();
            }
            return 0;
        case WM_TIMER:
            if (w == kStopTimer) {
                if (!stopPath.empty() &&
                    GetFileAttributesW(stopPath.c_str()) != INVALID_FILE_ATTRIBUTES)
                    PostQuitMessage(0);
            } else if (auto found = changeOfTimer.find(w); found != changeOfTimer.end()) {
                KillTimer(h, w);
                const DWORD changed = found->second;
                changeOfTimer.erase(found);
                readClipboard(h, changed);
            }
            return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int first = 1;
    if (argc > 2 && std::wstring(argv[1]) == L"--delay") {
        delayMs = UINT(_wtoi(argv[2]));
        first = 3;
    }
    if (argc - first < 1 || argc - first > 2) {
        std::fprintf(stderr, "usage: clip_monitor [--delay MS] LOG [STOPFILE]\n");
        return 2;
    }
    logPath = argv[first];
    if (argc - first == 2) stopPath = argv[first + 1];
    HANDLE log = CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the log (error %lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(log);

    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskaroClipMonitor";
    RegisterClassW(&wc);
    // Never shown: it only listens, and it is the opener of the clipboard for its reads.
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    if (!window || !AddClipboardFormatListener(window)) {
        std::fprintf(stderr, "cannot listen to the clipboard (error %lu)\n", GetLastError());
        return 1;
    }
    SetTimer(window, kStopTimer, 50, nullptr);
    std::printf("listening\n");
    std::fflush(stdout);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    RemoveClipboardFormatListener(window);
    DestroyWindow(window);
    return 0;
}
