// One tick of the conversation tracker against the simulated desktop: the steady state
// (same window rectangle, same open conversation) and a tick that sees a new contact
// each time. The desktop costs nothing here, so this is the tracker's own share.
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>

#include "bench/LatencyFiles.h"
#include "client/ConversationTracker.h"
#include "notes/NoteKeeper.h"
#include "platform/File.h"
#include "platform/sim/SimDesktop.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tests/support/TempDir.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::bench {

namespace {

constexpr platform::ProcessId kClient = 4242;
constexpr uint32_t kBase = 0x10000000;
constexpr uint32_t kWxidText = 0x20010000;
constexpr uint32_t kLastNode = 0x20004000;
constexpr uint32_t kTextBytes = 512;

// The client as its memory lies: the module, the WXID pointer, the nickname chain and
// the two texts; its main window at 100,50 800x600.
struct SimulatedClient {
    explicit SimulatedClient(platform::SimDesktop& desktop) : desktop(desktop) {
        desktop.addProcess(kClient, "WeChat.exe");
        desktop.addModule(kClient, "WeChatWin.dll", kBase, platform::FileVersion{2, 9, 5, 41});
        pointer(kBase + 0x178CA34, kWxidText);
        // [[[[[base + 0x1789D54] + 0] + 0x110] + 0] + 0x58] + 0x3DC
        pointer(kBase + 0x1789D54, 0x20000000);
        pointer(0x20000000 + 0x0, 0x20001000);
        pointer(0x20001000 + 0x110, 0x20002000);
        pointer(0x20002000 + 0x0, 0x20003000);
        pointer(0x20003000 + 0x58, kLastNode);
        desktop.mapMemory(kClient, kWxidText, kTextBytes);
        desktop.mapMemory(kClient, kLastNode + 0x3DC, kTextBytes);
        desktop.addWindow("WeChatMainWndForPC", "\xce\xa2\xd0\xc5" /* 微信 */, {100, 50, 800, 600});
    }
    void pointer(uint32_t at, uint32_t value) {
        desktop.mapMemory(kClient, at, 4);
        desktop.writeInt32(kClient, at, value);
    }
    void open(std::u16string_view wxid, std::u16string_view nickname) {
        write(kWxidText, wxid);
        write(kLastNode + 0x3DC, nickname);
    }
    void write(uint32_t address, std::u16string_view text) {
        static const std::string zeros(kTextBytes, '\0');
        desktop.writeMemory(kClient, address, zeros.data(), zeros.size());
        desktop.writeUtf16(kClient, address, text);
    }
    platform::SimDesktop& desktop;
};

struct Rig {
    // clients: the followed one and more client windows beside it, as an operator runs
    // several accounts; with more than one, Veskaro's own window in front.
    explicit Rig(int clients = 1, client::NoteHooks hooks = {})
        : tracker{
              layer, reader, clientWindow, dock,
              hooks.startLoad ? std::move(hooks) : client::NoteHooks{{}, [this] { ++loads; }, {}}} {
        for (int i = 1; i < clients; ++i) {
            desktop.addWindow("WeChatMainWndForPC", "\xce\xa2\xd0\xc5" /* 微信 */,
                              {1000 + 900 * i, 50, 800, 600});
        }
        // The desktop of one client is the one its figure has always been taken on.
        if (clients > 1)
            desktop.setForegroundWindow(desktop.addWindow("Veskaro", "Veskaro", {0, 0, 342, 750}));
        layer.load(ui::mainWindowForm());
        client.open(u"wxid_alice", u"\u7231\u4e3d\u4e1d" /* 爱丽丝 */);
        tracker.resolveProbe();
        tracker.tick();  // docks and shows the contact
    }
    std::string shown() {
        return layer.text(ui::names::kMainWindow, ui::names::kWxidLabel, ui::Property::Caption);
    }
    platform::SimDesktop desktop;
    SimulatedClient client{desktop};
    ui::HeadlessWindowLayer layer;
    client::RemoteReader reader{desktop};
    client::ClientWindow clientWindow{desktop};
    client::DockController dock{layer, desktop};
    int loads = 0;
    client::ConversationTracker tracker;
};

// With 1 client and with 5 (the followed one first): the followed window's place among
// the others is told in 标签2, so each tick also looks at their rectangles.
void BM_SteadyTick(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    if (rig.shown() != "wxid_alice") return state.SkipWithError("the first tick showed no contact");
    for (auto _ : state) rig.tracker.tick();
    if (rig.loads != 1) state.SkipWithError("a steady tick started a note load");
}
BENCHMARK(BM_SteadyTick)->ArgName("clients")->Arg(1)->Arg(5);

// The open conversation flips between two contacts before each tick, so every tick
// writes the labels and starts a (counted) note load. The client's two text writes are
// timed too (pausing the timer would cost more than they do).
void BM_TickWithChange(benchmark::State& state) {
    Rig rig;
    bool alice = true;
    for (auto _ : state) {
        alice = !alice;
        if (alice) {
            rig.client.open(u"wxid_alice", u"\u7231\u4e3d\u4e1d" /* 爱丽丝 */);
        } else {
            rig.client.open(u"wxid_bob", u"\u9c8d\u52c3" /* 鲍勃 */);
        }
        rig.tracker.tick();
    }
    if (rig.loads != 1 + int(state.iterations())) state.SkipWithError("a change was missed");
}
BENCHMARK(BM_TickWithChange);

// The steady tick with the notes wired in as the program wires them: on each tick that
// keeps the contact the keeper looks, every NoteKeeper::kWatchEveryTicks ticks, whether a
// colleague saved the shown note (one read of the note table). Over a note table of 1000
// notes on this machine's disk (share 0) and behind a share's round trip of 0.2 ms a call
// (share 1), beside BM_SteadyTick's figure: the look's share of a tick is the difference.
struct NotesRig {
    explicit NotesRig(bool share) {
        const std::string table = dir.file(tables::schema::kNoteFile);
        tables::createTable(files, table, tables::schema::noteFields());
        opened = tables.open(table, "mark") == 1;
        for (int i = 0; opened && i < 1000; ++i) {
            const std::string id = i == 999 ? "wxid_alice" : "wxid_" + std::to_string(i);
            opened = tables.addRecord(
                {tables::FieldValue::text(id), tables::FieldValue::text("note of " + id)});
        }
        hooked = &keeper;
        keeper.startLoad();  // the rig's first tick showed the contact before the keeper was
        if (share) files.setDelay(kShareRoundTrip);
    }
    test_support::TempDir dir{"veskaro-tick"};
    LatencyFileSystem files{platform::nativeFileSystem()};
    tables::TableRegistry tables{files, platform::systemClock()};
    notes::NoteKeeper* hooked = nullptr;
    Rig rig{1, client::NoteHooks{[this] {
                                     return hooked ? hooked->saveBeforeChange()
                                                   : client::BeforeChange::Change;
                                 },
                                 [this] {
                                     if (hooked) hooked->startLoad();
                                 },
                                 [this] {
                                     if (hooked) hooked->retryFailed();
                                 }}};
    notes::NoteKeeper keeper{rig.layer, tables, platform::systemClock(), [](int) {},
                             [](std::function<void()> job) {
                                 job();
                                 return true;
                             }};
    bool opened = false;
};

void BM_SteadyTickWithNoteLook(benchmark::State& state) {
    NotesRig notes(state.range(0) != 0);
    if (!notes.opened) return state.SkipWithError("the note table could not be made");
    Rig& rig = notes.rig;
    const auto noteShown = [&] {
        return rig.layer.text(ui::names::kMainWindow, ui::names::kNoteBox, ui::Property::Text);
    };
    if (noteShown() != "note of wxid_alice") return state.SkipWithError("no note loaded");
    const FileCalls before = notes.files.calls();
    for (auto _ : state) rig.tracker.tick();
    state.counters["file_calls_per_tick"] =
        double((notes.files.calls() - before).total()) / double(state.iterations());
}
BENCHMARK(BM_SteadyTickWithNoteLook)->ArgName("share")->Arg(0)->Arg(1);

}  // namespace

}  // namespace veskaro::bench
