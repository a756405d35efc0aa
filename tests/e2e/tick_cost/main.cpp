// tick_cost: times one steady tick of the conversation tracker against the running demo
// client, and next to it the remote reads a tick is made of, in the same run. The tick
// runs over the headless window layer, so only the desktop side is real: the window
// lookup, the rectangle query and the 42-byte read with its own process open and close.
// Beside them, the work-area query that a tick adds when the client moved.
//
// Prints one line per figure, "NAME MICROSECONDS us", each the median of five rounds of
// 2000 operations. Exits 1 when the client's conversation cannot be read: a tick that
// shows nothing would time only failures.
//
// With --clients N, N client windows run (one per account) and the tick follows the one
// in front: only the steady tick is timed, printed as steady_tick_N_clients. Exits 1 when
// the tick does not find N client windows.
#include "platform/win32/Win32Api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/ClientLayout.h"
#include "client/ConversationTracker.h"
#include "notes/NoteKeeper.h"
#include "notes/NoteTable.h"
#include "platform/Desktop.h"
#include "platform/File.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tables/TableNames.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

using namespace veskaro;

namespace {

constexpr int kCount = 2000;
constexpr int kRounds = 5;

// Microseconds per call of op, the median of the rounds.
template <class Op>
double microsPerCall(Op op) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < kCount; ++i) op();
        QueryPerformanceCounter(&end);
        rounds.push_back(double(end.QuadPart - start.QuadPart) * 1e6 / double(frequency.QuadPart) /
                         kCount);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[kRounds / 2];
}

void figure(const char* name, double micros) { std::printf("%s %.2f us\n", name, micros); }

int fail(const std::string& why) {
    std::printf("tick_cost: %s\n", why.c_str());
    return 1;
}

// The steady tick again with the note keeper wired in as the program wires it, over a
// note table of 1000 notes in a scratch folder holding the shown contact's note: every
// NoteKeeper::kWatchEveryTicks ticks it looks whether a colleague saved that note. Beside
// it the look alone.
int noteLookFigures(ui::HeadlessWindowLayer& layer, client::ConversationTracker& tracker,
                    const std::string& shown, notes::NoteKeeper*& hooked) {
    char temp[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temp) == 0) return fail("no temporary folder");
    const std::string dir =
        std::string(temp) + "veskaro-tick-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string table = dir + "\\" + tables::schema::kNoteFile;
    platform::FileSystem& files = platform::nativeFileSystem();
    tables::TableRegistry tables(files, platform::systemClock());
    bool made = tables::createTable(files, table, tables::schema::noteFields()) &&
                tables.open(table, "mark") == 1;
    for (int i = 0; made && i < 1000; ++i) {
        const std::string id = i == 999 ? shown : "wxid_" + std::to_string(i);
        made = tables.addRecord(
            {tables::FieldValue::text(id), tables::FieldValue::text("note of " + id)});
    }
    if (!made) return fail("the note table could not be made in " + dir);
    notes::NoteKeeper keeper(
        layer, tables, platform::systemClock(), [](int) {},
        [](std::function<void()> job) {
            job();
            return true;
        });
    keeper.startLoad();
    if (layer.text(ui::names::kMainWindow, ui::names::kNoteBox, ui::Property::Text) !=
        "note of " + shown)
        return fail("the shown contact's note did not load");
    hooked = &keeper;
    const double tickWithLook = microsPerCall([&] { tracker.tick(); });
    std::optional<tables::TableRegistry::ChangeMark> mark;
    if (notes::findNote(tables, shown) == tables::Found::Yes)
        mark = tables.markOf(tables::schema::kNoteField);
    if (!mark) return fail("no mark of the shown note");
    bool looked = true;
    const double look = microsPerCall([&] {
        tables.select("mark");
        looked &= tables.markMoved(*mark) == std::optional<bool>(false);
    });
    hooked = nullptr;
    DeleteFileA(table.c_str());
    DeleteFileA(tables::memoPathOf(table).c_str());
    RemoveDirectoryA(dir.c_str());
    if (!looked) return fail("a look saw a change where there was none");
    figure("steady_tick_with_note_look", tickWithLook);
    figure("note_look", look);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int clients = 0;  // 0: one client, and every figure
    if (argc == 3 && std::strcmp(argv[1], "--clients") == 0) {
        clients = std::atoi(argv[2]);
        if (clients < 1) return fail("--clients takes a count from 1");
    } else if (argc != 1) {
        return fail("usage: tick_cost [--clients N]");
    }
    ui::HeadlessWindowLayer layer;
    if (!layer.load(ui::mainWindowForm())) return fail("cannot load the main window form");
    const platform::Desktop desktop = platform::systemDesktop();
    client::RemoteReader reader(desktop.processes);
    client::ClientWindow clientWindow(desktop.windows);
    client::DockController dock(layer, desktop.windows);
    // The notes come in for the last figures only: until then the tick keeps none.
    notes::NoteKeeper* notesHooked = nullptr;
    client::ConversationTracker tracker(layer, reader, clientWindow, dock,
                                        client::NoteHooks{{}, {}, [&notesHooked] {
                                                              if (notesHooked)
                                                                  notesHooked->retryFailed();
                                                          }});

    tracker.resolveProbe();
    tracker.tick();  // the first tick docks and shows the contact; later ones are steady
    const client::ClientProbe& probe = tracker.probe();
    if (probe.processId == 0) return fail("no WeChat.exe running");
    if (probe.clientWindow == 0) return fail("no client window");
    const std::string shown =
        layer.text(ui::names::kMainWindow, ui::names::kWxidLabel, ui::Property::Caption);
    if (shown.empty()) return fail("no open conversation shown after the first tick");
    std::printf("shown %s, probe at 0x%08x\n", shown.c_str(), probe.wxidAddress);
    const size_t found = clientWindow.windows().size();
    const platform::WindowHandle followed = probe.clientWindow;
    if (clients && found != size_t(clients))
        return fail(std::to_string(found) + " client windows, not " + std::to_string(clients));

    const double tick = microsPerCall([&] { tracker.tick(); });
    // A tick that changed something would have timed more than the steady state.
    if (layer.text(ui::names::kMainWindow, ui::names::kWxidLabel, ui::Property::Caption) != shown)
        return fail("the open conversation changed while the ticks were timed");
    if (clients) {
        if (probe.clientWindow != followed)
            return fail("another client window was followed while the ticks were timed");
        figure(("steady_tick_" + std::to_string(clients) + "_clients").c_str(), tick);
        return 0;
    }

    bool workAreaRead = true;
    const double workArea = microsPerCall(
        [&] { workAreaRead &= desktop.windows.workArea(probe.clientWindow).has_value(); });
    if (!workAreaRead) return fail("the client window's work area could not be read");

    const auto address = reinterpret_cast<LPCVOID>(uintptr_t{probe.wxidAddress});
    unsigned char bytes[client::layout::kWxidBytes];
    bool allRead = true;
    const double openReadClose = microsPerCall([&] {
        HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, probe.processId);
        SIZE_T got = 0;
        allRead &= process && ReadProcessMemory(process, address, bytes, sizeof bytes, &got) &&
                   got == sizeof bytes;
        if (process) CloseHandle(process);
    });
    HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, probe.processId);
    if (!process) return fail("OpenProcess failed");
    const double readOnly = microsPerCall([&] {
        SIZE_T got = 0;
        allRead &=
            ReadProcessMemory(process, address, bytes, sizeof bytes, &got) && got == sizeof bytes;
    });
    CloseHandle(process);
    if (!allRead) return fail("a bare read failed");

    figure("steady_tick", tick);
    figure("work_area", workArea);
    figure("open_read_close_42", openReadClose);
    figure("read_42_open_handle", readOnly);
    return noteLookFigures(layer, tracker, shown, notesHooked);
}
