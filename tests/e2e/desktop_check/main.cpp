// Checks the Win32 desktop, the clipboard and the system-backed text functions on the
// running system, with this program's own process, memory and windows of its own, and
// children of its own as other processes. One line per check (Report.h). Exits 1 when a
// check failed.
//
// Run with a mode as its first argument it is such a child instead (Checks.h):
//   read-clipboard TEXT      reads the clipboard's Unicode text with a window of its own
//   restore-clipboard TEXT   puts TEXT back as the clipboard's contents and ends
//   idle MS                  does nothing for MS milliseconds
#include "platform/win32/Win32Api.h"

#include <shellapi.h>
#include <winver.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Cp936.h"
#include "platform/Desktop.h"
#include "platform/IntegerText.h"
#include "tests/e2e/desktop_check/Checks.h"
#include "tests/e2e/desktop_check/Report.h"
#include "tests/e2e/desktop_check/ShownWindows.h"

using namespace veskaro::platform;
using namespace veskaro::desktop_check;

namespace {

// Gives the value in decimal and as its 32-bit pattern. The cast to uint32_t keeps a negative from
// being sign-extended on its way into hex: -1 goes in as 0xFFFFFFFF, the form in which the texts
// of the integer checks are written.
std::string describe(std::optional<int32_t> value) {
    if (!value) return "nullopt";
    return std::to_string(*value) + " (" + hex(static_cast<uint32_t>(*value)) + ")";
}

std::string describe(std::optional<WindowRect> rect) {
    if (!rect) return "nullopt";
    return std::to_string(rect->left) + "," + std::to_string(rect->top) + " " +
           std::to_string(rect->width) + "x" + std::to_string(rect->height);
}

// This program's file name in CP936, as a snapshot would give it.
std::string ownExeName() {
    wchar_t path[MAX_PATH];
    DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring_view full(path, size);
    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // then taken as the name.
    std::wstring_view name = full.substr(full.find_last_of(L"\\/") + 1);
    char narrow[MAX_PATH * 2];
    // CP936 needs at most two bytes for a UTF-16 unit, which is what the buffer of MAX_PATH * 2
    // allows for. As the name's length is passed, no terminator is written and n counts the name's
    // bytes alone; a failed conversion gives 0 and so an empty name.
    int n = WideCharToMultiByte(936, 0, name.data(), static_cast<int>(name.size()), narrow,
                                sizeof narrow, nullptr, nullptr);
    return std::string(narrow, static_cast<size_t>(n > 0 ? n : 0));
}

// Walks the process list twice: once to the end to find this process by its id, then with a
// callback that stops at once. The second check relies on the count the first walk made.
void checkProcesses(const Desktop& desktop) {
    DWORD self = GetCurrentProcessId();
    std::string exe = ownExeName();
    std::string seenName;
    size_t count = 0;
    bool walked = desktop.processes.walkProcesses([&](const ProcessEntry& entry) {
        ++count;
        if (entry.id == self) seenName = entry.exeName;
        return true;
    });
    // The entry was picked by id and its name is compared here, ignoring case, because the
    // snapshot and the module's path may spell the same file differently. If the id never turned
    // up, seenName is still empty and the check fails.
    check(walked && equalsIgnoringCase(seenName, exe), "walkProcesses finds itself",
          "walked " + std::to_string(walked) + ", " + std::to_string(count) + " entries, own id " +
              std::to_string(self) + " named " + escaped(seenName) + ", want " + escaped(exe));

    size_t visits = 0;
    walked = desktop.processes.walkProcesses([&](const ProcessEntry&) {
        ++visits;
        return false;
    });
    // A stop asked for by the callback must still count as a successful walk. The count > 1 from
    // the full walk gives the single visit its meaning: in a list of one entry, a walk that
    // ignored the false would make one visit too.
    check(walked && visits == 1 && count > 1, "walkProcesses stops when told",
          "walked " + std::to_string(walked) + ", " + std::to_string(visits) + " visits of " +
              std::to_string(count));
}

void checkModules(const Desktop& desktop) {
    std::string exe = ownExeName();
    // A module handle is the address the module is loaded at, so it can be compared directly with
    // the base that the snapshot reports.
    auto exeBase = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
    auto kernelBase = reinterpret_cast<uintptr_t>(GetModuleHandleW(L"kernel32.dll"));
    // Zero stands for "not listed". No loaded module has that base, so a module missing from the
    // walk fails its comparison below.
    uint64_t seenExe = 0, seenKernel = 0;
    std::string kernelName;  // as the snapshot spells it
    size_t count = 0;
    bool walked =
        desktop.processes.walkModules(GetCurrentProcessId(), [&](const ModuleEntry& module) {
            ++count;
            if (equalsIgnoringCase(module.name, exe)) seenExe = module.base;
            if (equalsIgnoringCase(module.name, "kernel32.dll")) {
                seenKernel = module.base;
                // Kept for the version lookup further down, which asks for the module by the name
                // the walk itself gave.
                kernelName = module.name;
            }
            return true;
        });
    check(walked && seenExe == exeBase, "walkModules lists the exe",
          "walked " + std::to_string(walked) + ", " + std::to_string(count) + " modules, base " +
              hex(seenExe) + ", want " + hex(exeBase));
    check(walked && seenKernel == kernelBase, "walkModules lists kernel32.dll",
          "base " + hex(seenKernel) + ", want " + hex(kernelBase));

    // Process id 0 is tried for information: the result, the number of modules and the first name
    // are noted, and no outcome fails the run.
    size_t zeroCount = 0;
    std::string zeroFirst;
    bool zeroWalked = desktop.processes.walkModules(0, [&](const ModuleEntry& module) {
        // The post-increment both counts the module and lets the first call alone, which sees 0,
        // store its name.
        if (zeroCount++ == 0) zeroFirst = module.name;
        return true;
    });
    note("walkModules(0)", "returned " + std::to_string(zeroWalked) + ", " +
                               std::to_string(zeroCount) + " modules, first " + escaped(zeroFirst));

    // kernel32.dll carries a version resource; read here straight from the file it was
    // loaded from, to compare with what the desktop reads through the module snapshot.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"kernel32.dll"), path, MAX_PATH);
    std::optional<FileVersion> want;
    DWORD ignored = 0;
    // The size is 0 when the file has no version resource. The vector is then empty, the condition
    // below stops at its first term, and want stays without a value.
    std::vector<unsigned char> data(GetFileVersionInfoSizeW(path, &ignored));
    // VerQueryValueW points this into data instead of copying, so it is valid only while data
    // lives; the numbers are copied out into want.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!data.empty() &&
        GetFileVersionInfoW(path, 0, static_cast<DWORD>(data.size()), data.data()) &&
        VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) && info) {
        // Each DWORD packs two 16-bit numbers, the more significant in the high half:
        // dwFileVersionMS of 0x000A0001 gives major 10 and minor 1. The LS pair holds build and
        // revision in the same way.
        want = FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                           HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
    }
    auto describeVersion = [](const std::optional<FileVersion>& v) {
        if (!v) return std::string("none");
        return std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
               std::to_string(v->build) + "." + std::to_string(v->revision);
    };
    std::optional<FileVersion> got =
        desktop.processes.moduleFileVersion(GetCurrentProcessId(), kernelName);
    // The test of want comes first because two empty optionals compare equal: without it, a
    // version that neither side could read would pass.
    check(want && got == want, "moduleFileVersion of kernel32.dll",
          "got " + describeVersion(got) + ", want " + describeVersion(want));
    // The exe is a loaded module, so this tries the case of a module that is found but has no
    // version. It holds as long as this program is built without a version resource; adding one
    // would make the check fail.
    got = desktop.processes.moduleFileVersion(GetCurrentProcessId(), exe);
    check(!got, "moduleFileVersion of a module without a version resource", describeVersion(got));
    got = desktop.processes.moduleFileVersion(GetCurrentProcessId(), "no-such-module.dll");
    check(!got, "moduleFileVersion of a module not loaded", describeVersion(got));
}

// Pages at an address below 4 GB, so that a 32-bit address reaches them, with memory
// right after them that is not committed and that ReadProcessMemory refuses. Wine keeps
// its low area up to 0x68000000 mapped even where it is free, and a 32-bit Wine process
// also reads the free memory above 2 GB, so each candidate's next page is tried.
unsigned char* lowPages(size_t size) {
    // The handle is for the trial reads below. Without it no candidate could be judged, so the
    // function gives up before it allocates anything.
    HANDLE self = OpenProcess(PROCESS_VM_READ, FALSE, GetCurrentProcessId());
    if (self == nullptr) return nullptr;
    unsigned char* found = nullptr;
    // Tried in this order, with the addresses in Wine's low area last. Each is a multiple of 64
    // KB, the allocation granularity, so VirtualAlloc does not round it down and the pages start
    // exactly there.
    for (uintptr_t at :
         {0x70000000u, 0x80000000u, 0x90000000u, 0xA0000000u, 0xB0000000u, 0xC0000000u, 0xD0000000u,
          0xE0000000u, 0x20000000u, 0x30000000u, 0x40000000u, 0x50000000u, 0x60000000u}) {
        // With an address given, VirtualAlloc places the pages there or returns null; it does not
        // move them elsewhere. Null therefore means that this range is taken or out of reach, and
        // the next candidate is tried.
        void* pages = VirtualAlloc(reinterpret_cast<void*>(at), size, MEM_RESERVE | MEM_COMMIT,
                                   PAGE_READWRITE);
        if (pages == nullptr) continue;
        unsigned char* end = static_cast<unsigned char*>(pages) + size;
        MEMORY_BASIC_INFORMATION after{};
        unsigned char byte = 0;
        SIZE_T read = 0;
        // Both answers are needed: the system must list the following page as not committed, and a
        // real read of its first byte must fail. For two 4 KB pages at 0x70000000 that byte is at
        // 0x70002000.
        if (VirtualQuery(end, &after, sizeof after) && after.State != MEM_COMMIT &&
            !ReadProcessMemory(self, end, &byte, 1, &read)) {
            // The accepted pages stay allocated and pass to the caller, which releases them with
            // VirtualFree. A null result means that no candidate fitted and nothing is left to
            // release.
            found = static_cast<unsigned char*>(pages);
            break;
        }
        // A rejected candidate is given back before the next one is tried. MEM_RELEASE requires a
        // size of 0 and frees the whole reservation.
        VirtualFree(pages, 0, MEM_RELEASE);
    }
    CloseHandle(self);
    return found;
}

// The explicit count keeps zero bytes from ending the text. The result serves both for comparing
// bytes and for printing them.
std::string bytesOf(const unsigned char* bytes, size_t count) {
    return escaped(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

// Reads this process's own memory through readMemory at three kinds of place: inside a readable
// page, across the border to a no-access page, and across the border to memory not committed. The
// addresses are all counted from the start of the block that lowPages returns.
void checkMemory(const Desktop& desktop) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    size_t pageSize = info.dwPageSize;
    // A readable page, then a no-access page, then memory not committed.
    unsigned char* pages = lowPages(2 * pageSize);
    DWORD old = 0;
    // VirtualProtect is reached only when there are pages. It closes the second page alone, so the
    // first stays readable and writable for the pattern below.
    bool made = pages != nullptr && VirtualProtect(pages + pageSize, pageSize, PAGE_NOACCESS, &old);
    check(made, "low pages allocated", "no room below 4 GB before unreadable memory");
    if (!made) return;
    note("low pages",
         hex(reinterpret_cast<uintptr_t>(pages)) + ", page size " + std::to_string(pageSize));
    // A pattern in which neighbouring bytes differ, so a read from the wrong offset shows. At
    // offset 16 it gives 16 * 7 + 3 = 115, so the four bytes read below are 73 7A 81 88 in hex,
    // unlike the zeros that got starts with.
    for (size_t i = 0; i < pageSize; ++i) pages[i] = static_cast<unsigned char>(i * 7 + 3);

    DWORD self = GetCurrentProcessId();
    // Nothing is lost in the cast to 32 bits, because lowPages places its block below 4 GB.
    auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pages));
    auto page = static_cast<uint32_t>(pageSize);
    unsigned char got[4] = {};
    bool ok = desktop.processes.readMemory(self, address + 16, got, sizeof got);
    check(ok && bytesOf(got, 4) == bytesOf(pages + 16, 4), "readMemory reads its own page",
          "returned " + std::to_string(ok) + ", bytes " + bytesOf(got, 4) + ", want " +
              bytesOf(pages + 16, 4));

    // Windows refuses these; Wine reads through the protection, so they are noted only.
    unsigned char across[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // Starts two bytes before the border, so two bytes lie in the readable page and two in the
    // no-access one. The 0xEE filling lets the note show which bytes were written, if any.
    ok = desktop.processes.readMemory(self, address + page - 2, across, 4);
    note("readMemory from a readable into a no-access page",
         "returned " + std::to_string(ok) + ", out " + bytesOf(across, 4));
    ok = desktop.processes.readMemory(self, address + page, got, 1);
    note("readMemory of a no-access page", "returned " + std::to_string(ok));

    // Memory not committed after the no-access page: no system reads that.
    ok = desktop.processes.readMemory(self, address + 2 * page - 2, across, 4);
    // This read starts in the last two bytes of the no-access page and ends two bytes into memory
    // not committed. Even where the page protection is ignored, half of it cannot be read, and
    // readMemory must then report failure for the whole.
    check(!ok, "readMemory refuses a read that runs into memory not committed", "returned true");
    HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, self);
    // A start value that no four-byte read can produce, so the note tells a count that was set to
    // 0 from one that was left untouched.
    SIZE_T read = 12345;
    BOOL raw = ReadProcessMemory(process, pages + 2 * pageSize - 2, across, 4, &read);
    // Taken straight after the read, since CloseHandle below may change the thread's last error.
    DWORD error = GetLastError();
    CloseHandle(process);
    note("ReadProcessMemory running into memory not committed",
         "returned " + std::to_string(raw) + ", read " + std::to_string(read) + ", error " +
             std::to_string(error));

    ok = desktop.processes.readMemory(0, address, got, 1);
    check(!ok, "readMemory refuses process 0", "returned true");
    // The highest address that fits in 32 bits, the upper limit of what a caller can pass.
    ok = desktop.processes.readMemory(self, 0xFFFFFFFF, got, 1);
    check(!ok, "readMemory refuses 0xFFFFFFFF", "returned true");

    // One release at the block's base frees both pages, whatever their protection.
    VirtualFree(pages, 0, MEM_RELEASE);
}

void checkIntegerText() {
    struct Case {
        std::string_view text;
        std::optional<int32_t> want;
    };
    // The cases fix where reading stops and what counts as no number. "0x1g" ends at the g and
    // gives 1, while "0xg1" and "0x" have no digit after the prefix and give nullopt. "0xffffffff"
    // fills all 32 bits and so reads as -1.
    const Case cases[] = {
        {"0x178CA34", 0x178CA34},
        {"0x3DC", 0x3DC},
        {"0x0", 0},
        {"0xffffffff", -1},
        {"0x", std::nullopt},
        {"0xg1", std::nullopt},
        {"0x1g", 1},
        {"0X1F", 31},
        {"  0x10", 16},
        {"12", 12},
        {"-12", -12},
        {"-0x10", 16},                // a hex number takes no sign
        {"0x123456789", 0x23456789},  // wraps to its low 32 bits
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = parseIntegerText(c.text);
        // The optionals are compared, not just their values, so "0x0", which is the number 0,
        // stays distinct from "0x", which is no number.
        check(got == c.want, "parseIntegerText " + escaped(c.text),
              "got " + describe(got) + ", want " + describe(c.want));
    }
    // Edges a portable reader has to match: other spaces, signs, overflow.
    const std::string_view edges[] = {"\t12",
                                      "\n12",
                                      "\r12",
                                      "\v12",
                                      "+12",
                                      "+0x10",
                                      "- 12",
                                      " -12",
                                      "0x-1",
                                      "00x10",
                                      "12abc",
                                      "1 2",
                                      " ",
                                      "-",
                                      "+",
                                      "2147483647",
                                      "2147483648",
                                      "4294967295",
                                      "4294967296",
                                      "4294967297",
                                      "-2147483648",
                                      "-2147483649",
                                      "99999999999",
                                      "0x100000000",
                                      "0xFFFFFFFFFFFFFFFF1",
                                      std::string_view("1\0"
                                                       "2",
                                                       3)};
    // These results are noted, never checked: the output records what the running system answers.
    // The last text has a zero character in its middle, which is why it is built with an explicit
    // length of 3.
    for (std::string_view text : edges) {
        note("parseIntegerText " + escaped(text), describe(parseIntegerText(text)));
    }
}

void checkUtf16() {
    struct Case {
        std::u16string_view units;
        std::string_view want;
        const char* name;
    };
    // The emoji is one character but two UTF-16 units, and each unit becomes its own question
    // mark. The e with a separate accent is expected as the two bytes of the single composed
    // character, so the conversion has to join them.
    const Case cases[] = {
        {u"\u5fae\u4fe1", "\xce\xa2\xd0\xc5" /* 微信 */, "cp936FromUtf16 CJK"},
        {u"abc", "abc", "cp936FromUtf16 ASCII"},
        {u"", "", "cp936FromUtf16 empty"},
        {u"\U0001F600", "??", "cp936FromUtf16 surrogate pair"},
        {u"e\u0301", "\xa8\xa6" /* é */, "cp936FromUtf16 e + combining acute"},
    };
    for (const Case& c : cases) {
        std::string got = cp936FromUtf16(c.units);
        check(got == c.want, c.name, "got " + escaped(got) + ", want " + escaped(c.want));
    }
}

// The window parts: a hidden top-level window of a class of our own, captioned 微信.
constexpr wchar_t kClassWide[] = L"Veskaro\u68c0\u67e5";  // Veskaro检查
// The same class name as kClassWide, in the CP936 bytes that findTopWindow is given, while the
// class is registered in UTF-16. The two must be changed together or the searches below find
// nothing.
constexpr std::string_view kClass = "Veskaro\xbc\xec\xb2\xe9" /* Veskaro检查 */;
constexpr std::string_view kCaption = "\xce\xa2\xd0\xc5" /* 微信 */;

// The style lacks WS_VISIBLE, so the window stays hidden. The class must be registered first;
// otherwise the result is null. The size is that of the whole window, frame included, which is
// what windowRect is compared with.
HWND makeWindow(const wchar_t* caption, int x, int y, int width, int height) {
    return CreateWindowExW(0, kClassWide, caption, WS_OVERLAPPEDWINDOW, x, y, width, height,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Follows one window from creation through moves to its destruction and asks the same questions at
// each stage. The order matters: which searches may succeed depends on which windows of the class
// exist at that moment.
void checkWindows(const Desktop& desktop) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassWide;
    check(RegisterClassW(&windowClass) != 0, "window class registered",
          "error " + std::to_string(GetLastError()));
    HWND window = makeWindow(L"\u5fae\u4fe1", 100, 120, 300, 200);
    check(window != nullptr, "window created", "error " + std::to_string(GetLastError()));
    if (window == nullptr) return;
    auto handle = reinterpret_cast<WindowHandle>(window);

    WindowHandle found = desktop.windows.findTopWindow(kClass, kCaption);
    check(found == handle, "findTopWindow finds a hidden window",
          "got " + hex(found) + ", want " + hex(handle));
    auto rect = desktop.windows.windowRect(handle);
    // The last two numbers are width and height, not edges: a rectangle given by its right and
    // bottom would read 400 and 320 here.
    check(rect == WindowRect{100, 120, 300, 200}, "windowRect as created", describe(rect));

    MoveWindow(window, 40, 50, 420, 260, FALSE);
    rect = desktop.windows.windowRect(handle);
    check(rect == WindowRect{40, 50, 420, 260}, "windowRect after MoveWindow", describe(rect));

    // The work area as Windows gives it for the primary monitor; with one monitor every
    // window has it, even one off the screen (the nearest monitor's).
    RECT primaryWork{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &primaryWork, 0);
    // SystemParametersInfoW gives edges, while WindowRect wants a size: a left of 60 and a right
    // of 1920 make a width of 1860.
    const WindowRect wantWork{primaryWork.left, primaryWork.top,
                              primaryWork.right - primaryWork.left,
                              primaryWork.bottom - primaryWork.top};
    auto work = desktop.windows.workArea(handle);
    check(work == wantWork, "workArea of a window on the primary monitor",
          "got " + describe(work) + ", want " + describe(wantWork));
    // With several monitors the one nearest to the far-off position need not be the primary, so
    // the expected work area would not be known. Then the case is noted and skipped.
    if (GetSystemMetrics(SM_CMONITORS) == 1) {
        MoveWindow(window, 30000, 30000, 420, 260, FALSE);
        work = desktop.windows.workArea(handle);
        check(work == wantWork, "workArea of a window off the screen: the nearest monitor's",
              "got " + describe(work) + ", want " + describe(wantWork));
        MoveWindow(window, 40, 50, 420, 260, FALSE);
    } else {
        note("workArea off the screen",
             std::to_string(GetSystemMetrics(SM_CMONITORS)) + " monitors, not checked");
    }

    // Searches for the first character of the two-character caption. A search by prefix would
    // return the window here.
    found = desktop.windows.findTopWindow(kClass, "\xce\xa2" /* 微 */);
    check(found == 0, "findTopWindow wants the whole caption", "got " + hex(found));
    // An empty caption has to be matched like any other and must not mean "any caption". The one
    // window of the class has a caption at this point, so nothing may be found.
    found = desktop.windows.findTopWindow(kClass, "");
    check(found == 0, "findTopWindow with an empty caption skips captioned windows",
          "got " + hex(found));
    found = desktop.windows.findTopWindow("veskaro\xbc\xec\xb2\xe9" /* veskaro检查 */, kCaption);
    note("findTopWindow class in other case", found == handle ? "found" : "not found");
    found = desktop.windows.findTopWindow("", kCaption);
    note("findTopWindow with an empty class", found == handle ? "found" : "got " + hex(found));

    // A second window of the same class, without a caption. The search that found nothing above
    // must now return this one and pass over the captioned window.
    HWND blank = makeWindow(L"", 10, 10, 50, 50);
    found = desktop.windows.findTopWindow(kClass, "");
    check(blank != nullptr && found == reinterpret_cast<WindowHandle>(blank),
          "findTopWindow with an empty caption finds an uncaptioned window",
          "got " + hex(found) + ", want " + hex(reinterpret_cast<uintptr_t>(blank)));
    if (blank != nullptr) DestroyWindow(blank);

    check(desktop.windows.windowProcess(handle) == GetCurrentProcessId(),
          "windowProcess of an own window",
          "got " + std::to_string(desktop.windows.windowProcess(handle)));

    // The value in handle is used further on although its window is gone: each query must answer
    // such a handle with 0 or nullopt, as it answers handle 0.
    DestroyWindow(window);
    found = desktop.windows.findTopWindow(kClass, kCaption);
    check(found == 0, "findTopWindow after DestroyWindow", "got " + hex(found));
    check(desktop.windows.windowProcess(handle) == 0, "windowProcess after DestroyWindow",
          "got " + std::to_string(desktop.windows.windowProcess(handle)));
    check(desktop.windows.windowProcess(0) == 0, "windowProcess of handle 0", "not 0");
    rect = desktop.windows.windowRect(handle);
    check(!rect, "windowRect after DestroyWindow", describe(rect));
    check(!desktop.windows.windowRect(0), "windowRect of handle 0", "not nullopt");
    work = desktop.windows.workArea(handle);
    check(!work, "workArea after DestroyWindow", describe(work));
    check(!desktop.windows.workArea(0), "workArea of handle 0", "not nullopt");
}

// ---- foreground window and keys --------------------------------------------------------

// Waits up to a second for a key message of this thread; false when none came.
bool nextKeyMessage(MSG& msg) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x10 it is
    // 0x110, or 272 ms.
    while (GetTickCount() - start < 1000) {
        // Takes key messages alone and leaves the others queued. The message is neither translated
        // nor dispatched, so no character message is made from it and a key-up still comes next.
        if (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return true;
        // Sleeps until input arrives, but 50 ms at most, so that the loop gets back to its time
        // limit when none comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

void checkForeground(const Desktop& desktop) {
    DesktopWindows& windows = desktop.windows;
    HWND first = makeShownWindow(L"first", 100);
    HWND second = makeShownWindow(L"second", 400);
    check(first != nullptr && second != nullptr, "shown windows created",
          "error " + std::to_string(GetLastError()));
    if (first == nullptr || second == nullptr) return;
    auto firstHandle = reinterpret_cast<WindowHandle>(first);
    auto secondHandle = reinterpret_cast<WindowHandle>(second);
    pump();

    windows.setForegroundWindow(firstHandle);
    pump();
    check(windows.foregroundWindow() == firstHandle, "setForegroundWindow first",
          "foreground " + hex(windows.foregroundWindow()) + ", want " + hex(firstHandle));
    // The first window may have been in front since its creation, so the check above can pass
    // without any switch. Going on to the second and then back to the first makes each of these
    // steps a real change.
    windows.setForegroundWindow(secondHandle);
    pump();
    check(windows.foregroundWindow() == secondHandle, "setForegroundWindow second",
          "foreground " + hex(windows.foregroundWindow()) + ", want " + hex(secondHandle));
    windows.forceForegroundWindow(firstHandle);
    pump();
    check(windows.foregroundWindow() == firstHandle, "forceForegroundWindow, own thread in front",
          "foreground " + hex(windows.foregroundWindow()) + ", want " + hex(firstHandle));

    // Another thread's window in front: the forced switch attaches to that thread.
    OtherThreadWindow other;
    bool started = other.start();
    check(started, "window of another thread created", "");
    if (started) {
        auto otherHandle = reinterpret_cast<WindowHandle>(other.hwnd());
        note("another thread's window after its own SetForegroundWindow",
             windows.foregroundWindow() == otherHandle ? "in front" : "not in front");
        // Windows may refuse a plain request while another thread's window is in front, so either
        // outcome is noted and neither fails.
        windows.setForegroundWindow(secondHandle);
        pump();
        note("setForegroundWindow from behind another thread's window",
             windows.foregroundWindow() == secondHandle ? "switched" : "refused");
        // Brings the other thread's window to the front whatever the plain request above achieved,
        // so that the next forced switch really starts from behind it.
        windows.forceForegroundWindow(otherHandle);
        pump();
        check(windows.foregroundWindow() == otherHandle,
              "forceForegroundWindow to another thread's window",
              "foreground " + hex(windows.foregroundWindow()) + ", want " + hex(otherHandle));
        windows.forceForegroundWindow(firstHandle);
        pump();
        check(windows.foregroundWindow() == firstHandle,
              "forceForegroundWindow from behind another thread's window",
              "foreground " + hex(windows.foregroundWindow()) + ", want " + hex(firstHandle));
        // The input is detached again: the other thread's focus is its own once more.
        check(GetFocus() == first, "forceForegroundWindow leaves this thread's focus",
              "focus " + hex(reinterpret_cast<uintptr_t>(GetFocus())));
        other.stop();
    }
    windows.forceForegroundWindow(0);
    note("forceForegroundWindow(0)", "foreground " + hex(windows.foregroundWindow()));

    // A posted key-down is just that: no key-up or character follows it.
    pump();
    // Goes to the second window although it need not be in front: a posted message reaches its
    // window's queue without regard to focus.
    desktop.keys.postKeyDown(secondHandle, VK_RETURN);
    MSG msg{};
    bool got = PeekMessageW(&msg, second, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    check(got && msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.lParam == 0,
          "postKeyDown posts WM_KEYDOWN with lParam 0",
          got ? "message " + hex(msg.message) + " " + hex(msg.wParam) + " " + hex(msg.lParam)
              : "no message");
    // Looks at all windows of this thread, not just the second, so a stray key-up or character
    // message is caught wherever it went.
    got = PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    check(!got, "postKeyDown posts nothing else", "message " + hex(msg.message));

    // Injected keys go to the focused window of the foreground thread.
    windows.forceForegroundWindow(firstHandle);
    // Being in front is not enough: the system hands keys to the window with the focus in the
    // foreground thread, and the check below wants them at first.
    SetFocus(first);
    pump();
    // The key-up belongs in the same batch. Without it the system would go on treating F8 as held
    // after the check, for other programs too.
    const KeyEvent f8[] = {{VK_F8, true}, {VK_F8, false}};
    const size_t inserted = desktop.keys.injectKeys(f8);
    check(inserted == 2, "injectKeys inserts the whole batch", std::to_string(inserted) + " of 2");
    MSG down{}, up{};
    bool gotDown = nextKeyMessage(down);
    // The second wait is skipped when no key-down came, so a failure costs one second instead of
    // two.
    bool gotUp = gotDown && nextKeyMessage(up);
    check(gotDown && gotUp && down.message == WM_KEYDOWN && down.wParam == VK_F8 &&
              up.message == WM_KEYUP && up.wParam == VK_F8 && down.hwnd == first,
          "injectKeys down and up reach the focused window",
          "down " + std::to_string(gotDown) + " " + hex(down.message) + " " + hex(down.wParam) +
              ", up " + std::to_string(gotUp) + " " + hex(up.message) + " " + hex(up.wParam));
    // The top bit of the returned short is set while the key is down, which makes the value
    // negative; zero or more means released.
    check(GetAsyncKeyState(VK_F8) >= 0, "injectKeys up releases the key", "still down");

    DestroyWindow(first);
    DestroyWindow(second);
    pump();
}

// The child modes; nullopt when the arguments name none.
std::optional<int> runChildMode() {
    int argc = 0;
    // Splits the wide command line, so that a TEXT argument arrives as UTF-16 and does not pass
    // through the system's narrow code page.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // A mode needs three entries: the program, the mode and its argument. With fewer, or with an
    // unknown mode, the result is nullopt and main runs the checks.
    if (argv == nullptr || argc < 3) return std::nullopt;
    const std::wstring mode = argv[1], argument = argv[2];
    if (mode == L"read-clipboard") return readClipboardChild(argument);
    if (mode == L"restore-clipboard") return restoreClipboardChild(argument);
    if (mode == L"idle") {
        // _wtoi gives 0 for text that is no number, so such a child ends at once.
        Sleep(static_cast<DWORD>(_wtoi(argument.c_str())));
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main() {
    // Must stay ahead of the checks, or a child would run them all itself instead of its one task.
    // The condition tests whether there is a code, not its value, so a child that returns 0 ends
    // here too.
    if (auto code = runChildMode()) return *code;
    const Desktop desktop = systemDesktop();
    checkProcesses(desktop);
    checkModules(desktop);
    checkMemory(desktop);
    checkIntegerText();
    checkUtf16();
    checkWindows(desktop);
    checkForeground(desktop);
    checkWindowStates(desktop);
    checkClipboard(systemClipboard());
    // The last line and the exit code come from the same count. A failed check does not end the
    // run, so the functions after it still report.
    std::printf("%s\n", failures() == 0 ? "all checks passed" : "some checks FAILED");
    return failures() == 0 ? 0 : 1;
}
