// The note load and the reply list's fill as the program runs them, on the headless
// window layer over table files on disk, each beside its floor: the same table scan
// straight on the registry. The difference is what the components add through the
// layer: the note load reads the label 微信用户WXID once and fills the note box, the
// fill appends a row and writes three cells per record.
//
// BM_RefreshAfterChange: how long 刷新 waits when it comes while a note load started by
// a change of conversation holds the tables; the load runs on its own worker here.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "UiRig.h"
#include "UiTables.h"
#include "notes/NoteKeeper.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "replies/ReplyTable.h"
#include "replies/list/ReplyList.h"
#include "tables/TableRegistry.h"
#include "ui/forms/Names.h"

namespace veskaro::bench::uirig {

namespace {

namespace names = ui::names;
using ui::Property;

// The label shows the last record's id: the find reads every record.
void BM_NoteLoad(benchmark::State& state) {
    const NoteTable& t = noteTable(int32_t(state.range(0)));
    Rig rig(platform::nativeFileSystem(), t.path, "mark");
    if (!rig.ok) return state.SkipWithError(("setup: " + failureText()).c_str());
    rig.layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, t.lastWxid);
    // No worker is started: loadNote runs here, the layer's UI thread.
    notes::NoteKeeper keeper(rig.layer, rig.reg, platform::systemClock(), rig.endProcess,
                             [](std::function<void()>) { return false; });
    for (auto _ : state) {
        rig.layer.set(names::kMainWindow, names::kNoteBox, Property::Text, std::string());
        keeper.loadNote();
    }
    if (!rig.exits.empty() || textOf(rig.layer, names::kNoteBox, Property::Text) != t.lastNote) {
        state.SkipWithError(("the load showed the wrong note: " + failureText()).c_str());
    }
}

void BM_NoteLoadFloor(benchmark::State& state) {
    const NoteTable& t = noteTable(int32_t(state.range(0)));
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (reg.open(t.path, "mark") != 1) return state.SkipWithError(failureText().c_str());
    const std::string& key = t.lastWxid;
    for (auto _ : state) {
        reg.select("mark");
        reg.goToFirst();
        bool found = reg.find([&] { return reg.readField(kWxidField).asBytes() == key; });
        tables::FieldValue note = reg.readField(kNoteField);
        if (!found || note.asBytes() != t.lastNote) {
            state.SkipWithError(("the scan found the wrong note: " + failureText()).c_str());
            break;
        }
        benchmark::DoNotOptimize(note);
    }
}

void BM_ReplyFill(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    Rig rig(platform::nativeFileSystem(), replyTable(count), replies::kReplyAlias);
    if (!rig.ok) return state.SkipWithError(("setup: " + failureText()).c_str());
    replies::ReplyList list(rig.layer, rig.reg, rig.endProcess);
    for (auto _ : state) list.fill();
    const int32_t last = count - 1;
    if (!rig.exits.empty() || rig.layer.rowCount(names::kMainWindow, names::kReplyList) != count ||
        rig.layer.rowValue(names::kMainWindow, names::kReplyList, last) != count ||
        rig.layer.cell(names::kMainWindow, names::kReplyList, last, 1) != replyCategory(last) ||
        rig.layer.cell(names::kMainWindow, names::kReplyList, last, 2) != replyBody(last)) {
        state.SkipWithError(("the list is not the table: " + failureText()).c_str());
    }
}

void BM_ReplyFillFloor(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (reg.open(replyTable(count), replies::kReplyAlias) != 1)
        return state.SkipWithError(failureText().c_str());
    for (auto _ : state) {
        int32_t rows = 0;
        reg.select(replies::kReplyAlias);
        reg.goToFirst();
        while (!reg.isAfterLast()) {
            tables::FieldValue number = reg.readField(replies::kNumberField);
            tables::FieldValue category = reg.readField(replies::kCategoryField);
            tables::FieldValue body = reg.readField(replies::kBodyField);
            benchmark::DoNotOptimize(number);
            benchmark::DoNotOptimize(category);
            benchmark::DoNotOptimize(body);
            ++rows;
            reg.skip();
        }
        if (rows != count) {
            state.SkipWithError(("the scan missed records: " + failureText()).c_str());
            break;
        }
    }
}

// The worker has the tables once it has started and the turn cannot be taken; a load
// that already ended counts as well (then 刷新 does not wait at all).
void awaitLoadHoldingTables(tables::TableRegistry& reg, const std::atomic<int>& stage) {
    while (stage.load() == 0) std::this_thread::yield();
    while (stage.load() == 1) {
        if (!reg.sequences().try_lock()) return;
        reg.sequences().unlock();
        std::this_thread::yield();
    }
}

void BM_RefreshAfterChange(benchmark::State& state) {
    const NoteTable& t = noteTable(int32_t(state.range(0)));
    Rig rig(platform::nativeFileSystem(), t.path, "mark");
    if (!rig.ok || rig.reg.open(replyTable(100), replies::kReplyAlias) != 1)
        return state.SkipWithError(("setup: " + failureText()).c_str());
    std::atomic<int> stage{0};  // 0 not started, 1 loading, 2 ended
    std::thread worker;
    notes::NoteKeeper keeper(rig.layer, rig.reg, platform::systemClock(), rig.endProcess,
                             [&](std::function<void()> job) {
                                 worker = std::thread([&stage, job = std::move(job)] {
                                     stage = 1;
                                     job();
                                     stage = 2;
                                 });
                                 return true;
                             });
    replies::ReplyList list(rig.layer, rig.reg, rig.endProcess);
    for (auto _ : state) {
        stage = 0;
        // The tick's change of conversation, to the contact whose note is the last record.
        rig.layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, std::string());
        rig.layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, t.lastWxid);
        rig.layer.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
        keeper.startLoad();
        awaitLoadHoldingTables(rig.reg, stage);
        const auto start = std::chrono::steady_clock::now();
        rig.layer.runOnUiThread([&] { list.fill(); });  // 刷新, as a handler runs
        const auto waited = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(waited).count());
        while (stage.load() != 2) std::this_thread::yield();
        worker.join();
    }
    if (!rig.exits.empty() || textOf(rig.layer, names::kNoteBox, Property::Text) != t.lastNote ||
        rig.layer.rowCount(names::kMainWindow, names::kReplyList) != 100) {
        state.SkipWithError(("the load or the fill went wrong: " + failureText()).c_str());
    }
}

BENCHMARK(BM_NoteLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteLoadFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterChange)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyFill)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyFillFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace veskaro::bench::uirig
