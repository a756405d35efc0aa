// The tables on a network share: each file call and open waits one round trip
// (kShareRoundTrip, or $VESKARO_SHARE_DELAY_US microseconds; 0 only counts). Measured are
// what an operator waits for there: the opens at start-up, a refresh of the reply list, a
// note load, a note added, and a purge. Each reports its file calls beside its time.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "FileCallCounters.h"
#include "LatencyFiles.h"
#include "UiRig.h"
#include "notes/NoteKeeper.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "replies/ReplyTable.h"
#include "replies/list/ReplyList.h"
#include "tables/TableRegistry.h"

namespace veskaro::bench {

namespace {

namespace names = ui::names;
using ui::Property;
using Clock = std::chrono::steady_clock;
using uirig::Rig;

std::chrono::nanoseconds shareDelay() {
    static const std::chrono::nanoseconds delay = [] {
        const char* env = std::getenv("VESKARO_SHARE_DELAY_US");
        if (!env || !*env) return std::chrono::nanoseconds(kShareRoundTrip);
        char* end = nullptr;
        const double us = std::strtod(env, &end);
        if (*end != '\0' || !(us >= 0))
            die(std::string("VESKARO_SHARE_DELAY_US is not a number of microseconds: ") + env);
        return std::chrono::nanoseconds(int64_t(us * 1000));
    }();
    return delay;
}

// A share whose delay starts once setup is done: opening the fixtures is not measured.
struct Share {
    LatencyFileSystem files{platform::nativeFileSystem()};
    FileCalls start;
    void begin() {
        files.setDelay(shareDelay());
        start = files.calls();
    }
    // The calls since begin, then no more delay.
    FileCalls end() {
        files.setDelay(std::chrono::nanoseconds(0));
        return files.calls() - start;
    }
};

struct WorkFiles {
    std::string table, memo;
};

WorkFiles freshCopy(const NoteSet& set, const char* stem) {
    WorkFiles w{tempDir() + "/share_" + stem + ".edb", tempDir() + "/share_" + stem + ".EDT"};
    copyFile(set.table, w.table);
    copyFile(set.memo, w.memo);
    return w;
}

// The start-up opens: every open reads the header and checks the memo file.
void open(benchmark::State& state, const std::string& table, int32_t records) {
    Share share;
    share.begin();
    for (auto _ : state) {
        tables::TableRegistry reg(share.files, platform::systemClock());
        if (reg.open(table, "t") != 1) {
            state.SkipWithError(("open failed: " + failureText()).c_str());
            break;
        }
    }
    reportFileCalls(state, share.end(), records, shareDelay());
}

void openNotes(benchmark::State& state) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    open(state, set.table, set.count);
}

void openReplies(benchmark::State& state) {
    const ReplySet& set = replySet(int32_t(state.range(0)));
    open(state, set.table, set.count);
}

// 刷新: the list refilled from the whole table, unfiltered.
void replyRefresh(benchmark::State& state) {
    const ReplySet& set = replySet(int32_t(state.range(0)));
    Share share;
    Rig rig(share.files, set.table, replies::kReplyAlias);
    if (!rig.ok) return state.SkipWithError(("setup: " + failureText()).c_str());
    replies::ReplyList list(rig.layer, rig.reg, rig.endProcess);
    share.begin();
    for (auto _ : state) list.fill();
    reportFileCalls(state, share.end(), set.count, shareDelay());
    const int32_t last = set.count - 1;
    if (!rig.exits.empty() ||
        rig.layer.rowCount(names::kMainWindow, names::kReplyList) != set.count ||
        rig.layer.rowValue(names::kMainWindow, names::kReplyList, last) != set.count ||
        rig.layer.cell(names::kMainWindow, names::kReplyList, last, 1) != replyCategory(last) ||
        rig.layer.cell(names::kMainWindow, names::kReplyList, last, 2) != replyBody(last)) {
        state.SkipWithError(("the list is not the table: " + failureText()).c_str());
    }
}

// The contact of the last record: the find looks at every record.
void noteLoad(benchmark::State& state) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    Share share;
    Rig rig(share.files, set.table, "mark");
    if (!rig.ok) return state.SkipWithError(("setup: " + failureText()).c_str());
    rig.layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, set.lastWxid);
    // No worker: loadNote runs on this thread, as the worker would run it.
    notes::NoteKeeper keeper(rig.layer, rig.reg, platform::systemClock(), rig.endProcess,
                             [](std::function<void()>) { return false; });
    share.begin();
    for (auto _ : state) {
        rig.layer.set(names::kMainWindow, names::kNoteBox, Property::Text, std::string());
        keeper.loadNote();
    }
    reportFileCalls(state, share.end(), set.count, shareDelay());
    if (!rig.exits.empty() ||
        uirig::textOf(rig.layer, names::kNoteBox, Property::Text) != set.lastNote) {
        state.SkipWithError(("the load showed the wrong note: " + failureText()).c_str());
    }
}

// A new contact's note, as the keeper adds it once its find came back empty.
void noteAdd(benchmark::State& state) {
    const NoteSet& set = noteSet(int32_t(state.range(0)));
    const WorkFiles work = freshCopy(set, "add");
    Share share;
    tables::TableRegistry reg(share.files, platform::systemClock());
    if (reg.open(work.table, "mark") != 1)
        return state.SkipWithError(("setup: " + failureText()).c_str());
    int32_t added = 0;
    share.begin();
    for (auto _ : state) {
        reg.select("mark");
        if (!reg.addRecord({tables::FieldValue::text(noteWxid(set.count + added)),
                            tables::FieldValue::text(noteText(set.count + added))})) {
            state.SkipWithError(("add failed: " + failureText()).c_str());
            break;
        }
        ++added;
    }
    reportFileCalls(state, share.end(), 0, shareDelay());
    if (reg.recordCount() != set.count + added) state.SkipWithError("the adds did not all land");
}

// A note saved again, as the keeper modifies it: a long one (three blocks) and a short
// one (one block), alternating with another text of the same length.
void noteRewrite(benchmark::State& state) {
    const NoteSet& set = noteSet(10000);
    const WorkFiles work = freshCopy(set, "rewrite");
    const size_t length = size_t(state.range(0));
    const std::string texts[2] = {std::string(length, 'a'), std::string(length, 'b')};
    Share share;
    tables::TableRegistry reg(share.files, platform::systemClock());
    if (reg.open(work.table, "mark") != 1)
        return state.SkipWithError(("setup: " + failureText()).c_str());
    reg.goToFirst();
    if (!reg.modifyRecord({std::nullopt, tables::FieldValue::text(texts[1])}))
        return state.SkipWithError(("setup: " + failureText()).c_str());
    int which = 0;
    share.begin();
    for (auto _ : state) {
        if (!reg.modifyRecord({std::nullopt, tables::FieldValue::text(texts[which])})) {
            state.SkipWithError(("modify failed: " + failureText()).c_str());
            break;
        }
        which ^= 1;
    }
    reportFileCalls(state, share.end(), 0, shareDelay());
    if (reg.readFieldAt(1).asBytes() != texts[which ^ 1]) state.SkipWithError("wrong note stored");
}

// Every 10th record marked deleted; each iteration purges a fresh copy, and only the
// purge is timed.
void notePurge(benchmark::State& state) {
    const NoteSet& set = purgeSet(int32_t(state.range(0)));
    const int32_t kept = set.count - (set.count + 9) / 10;
    Share share;
    FileCalls used;
    for (auto _ : state) {
        const WorkFiles work = freshCopy(set, "purge");
        auto reg = std::make_unique<tables::TableRegistry>(share.files, platform::systemClock());
        if (reg->open(work.table, "mark") != 1) {
            state.SkipWithError(("setup: " + failureText()).c_str());
            break;
        }
        share.begin();
        const auto start = Clock::now();
        const bool ok = reg->purgeDeleted();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const FileCalls made = share.end();
        for (size_t i = 0; i < kFileCallKinds; ++i) used.byKind[i] += made.byKind[i];
        if (!ok || reg->recordCount() != kept) {
            state.SkipWithError(("purge went wrong: " + failureText()).c_str());
            break;
        }
    }
    reportFileCalls(state, used, set.count, shareDelay());
}

const bool registered = [] {
    benchmark::AddCustomContext("share_round_trip_us", std::to_string(shareDelay().count() / 1000));
    addBench("BM_Share/OpenNotes", openNotes, 10000);
    addBench("BM_Share/OpenReplies", openReplies, 2000);
    addBench("BM_Share/ReplyRefresh", replyRefresh, 2000);
    addBench("BM_Share/ReplyRefresh", replyRefresh, 20000);
    addBench("BM_Share/NoteLoad", noteLoad, 10000);
    addBench("BM_Share/NoteAdd", noteAdd, 10000);
    addBench("BM_Share/NoteRewrite", noteRewrite, 1400);
    addBench("BM_Share/NoteRewrite", noteRewrite, 300);
    addBench("BM_Share/NotePurge", notePurge, 10000)->UseManualTime();
    return true;
}();

}  // namespace

}  // namespace veskaro::bench
