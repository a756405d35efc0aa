// Two operators on one note table: this process's keeper, and a colleague's process
// saving through the same note code on the same disk.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "notes/NoteKeeper.h"
#include "notes/history/NoteHistory.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tests/notes/HeldWorkers.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::notes {
namespace {

namespace names = ui::names;
using tables::FieldValue;
using ui::Property;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

// Lies in the same /run folder that openTable and openHistory are given, so the colleague opens
// the table the keeper works on.
const std::string kTable = "/run/" + std::string(tables::schema::kNoteFile);

// Sets up both sides in the order they depend on: the form is loaded before openTable receives the
// layer, the table file is created before either registry opens it, and the keeper's events are
// bound last, so that a raised LostFocus reaches it.
struct TwoOperators {
    TwoOperators() {
        EXPECT_TRUE(layer.load(ui::mainWindowForm()));
        EXPECT_TRUE(tables::createTable(files, kTable, tables::schema::noteFields()));
        EXPECT_TRUE(NoteKeeper::openTable(layer, registry, "/run"));
        EXPECT_NE(openHistory(files, registry, "/run").outcome, HistoryOpen::Failed);
        EXPECT_EQ(colleague.open(kTable, "mark"), 1);
        EXPECT_NE(openHistory(colleagueFiles, colleague, "/run").outcome, HistoryOpen::Failed);
        keeper.bindEvents();
    }
    // The colleague saves text over what it loaded as the note of id.
    void colleagueSaves(const std::string& id, const std::string& text,
                        std::optional<std::string> loaded) {
        // The loaded argument is the base the write merges from. The tests pass what is stored at
        // that moment, or nullopt before the first note, so the colleague's text goes in as given.
        NoteWrite note{id, text, std::move(loaded), {cp936("李四"), "PC-B"}, "2027-01-04 10:00"};
        const NoteSaved saved = writeNote(colleague, colleagueClock, note,
                                          {[] { return tablework::TableTurn(); }, [](uint32_t) {}},
                                          [] { return true; });
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(saved.outcome, WriteOutcome::Written);
    }
    // Reads through the colleague's registry, so the answer comes from what reached the shared
    // disk and not from the keeper's box. findNote has to run first: readField takes no id and
    // reads the record the search stopped on. nullopt keeps a missing record apart from an empty
    // note.
    std::optional<std::string> storedNote(const std::string& id) {
        if (findNote(colleague, id) != tables::Found::Yes) return std::nullopt;
        return colleague.readField(tables::schema::kNoteField).asBytes();
    }
    int notesStored() {
        // The history is open in this registry too and recordCount takes no table, so the note
        // table is selected by its alias first.
        colleague.select("mark");
        return colleague.recordCount();
    }
    // Puts the box in its state before a load: the id is in the label, where the keeper finds the
    // contact since startLoad takes none, and the box is disabled. The jobs are run so the note is
    // there on return.
    void show(const std::string& id) {
        layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, id);
        layer.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
        keeper.startLoad();
        runJobs();
    }
    // Changes the box only; the text reaches the table when loseFocus follows.
    void type(const std::string& text) {
        layer.set(names::kMainWindow, names::kNoteBox, Property::Text, text);
    }
    void loseFocus() {
        layer.raise(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus);
        runJobs();
    }
    // Leaves the queued jobs unrun, so a test can see whether a tick started a load and act before
    // it ends.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) keeper.retryFailed();
    }
    void runJobs() { jobs.runAll(); }
    std::string noteText() {
        return layer.text(names::kMainWindow, names::kNoteBox, Property::Text);
    }
    std::string status() {
        return layer.text(names::kMainWindow, names::kNoteStatus, Property::Caption);
    }
    bool statusIsRed() {
        return layer.integer(names::kMainWindow, names::kNoteStatus, Property::TextColor) ==
               ui::colorValue(ui::kRed);
    }

    // The two sides share this disk and nothing else: each has its own file system, clock and
    // registry, as two processes would. Members are built in declaration order, so the keeper,
    // which is handed the layer, registry, clock and job starter, must stay last; it is then also
    // destroyed first.
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimFileSystem colleagueFiles{disk};
    platform::SimClock clock;
    platform::SimClock colleagueClock;
    tables::TableRegistry registry{files, clock};
    tables::TableRegistry colleague{colleagueFiles, colleagueClock};
    ui::HeadlessWindowLayer layer;
    // Holds started work until runAll, which lets a test type between the start and the end of a
    // load.
    HeldWorkers jobs;
    NoteKeeper keeper{layer,      registry,       clock,
                      [](int) {}, jobs.starter(), [] {
                          // Differs from the name and computer in colleagueSaves, so the versions
                          // show who saved.
                          return Author{cp936("张三"), "PC-A"}; }};
};

// Inheriting the setup lets test bodies call its helpers directly, while the table test can still
// build a separate TwoOperators for each row.
class TeamNotes : public ::testing::Test, public TwoOperators {};

const std::string kVip = cp936("VIP，欠款300");
// Begins with all of kVip, so saving it over kVip counts as an addition, not a rewrite.
const std::string kRefunded = cp936("VIP，欠款300，已退款（同事）");
const std::string kCallBack = cp936("，明天回访");

TEST_F(TeamNotes, AColleaguesSaveWhileTheOperatorTypes_IsKeptAndShown) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // stored when the operator's note loads
        // Runs after the typing and before the focus loss, so the keeper saves from a base that is
        // already outdated.
        std::function<void(TwoOperators&)> colleague;
        std::string typed;
        std::string stored;
        // Stays false when the operator typed nothing: the colleague's text is taken over, but no
        // words of the operator's had to be merged.
        bool told;  // 已合并修改, in red
    };
    const std::string mergeLine = cp936("——合并：以下为张三的修改——");
    const Case cases[] = {
        {"nobody else wrote", kVip, [](TwoOperators&) {}, kVip + kCallBack, kVip + kCallBack,
         false},
        {"both appended", kVip,
         [](TwoOperators& t) { t.colleagueSaves("wxid_a", kRefunded, kVip); }, kVip + kCallBack,
         kRefunded + kCallBack, true},
        {"both rewrote", kVip,
         [](TwoOperators& t) { t.colleagueSaves("wxid_a", cp936("已结清"), kVip); },
         cp936("老客户"), cp936("已结清") + "\r\n" + mergeLine + "\r\n" + cp936("老客户"), true},
        {"the colleague made the first note", std::nullopt,
         [](TwoOperators& t) { t.colleagueSaves("wxid_a", kRefunded, std::nullopt); },
         cp936("明天回访"), kRefunded + "\r\n" + cp936("明天回访"), true},
        {"the operator typed nothing", kVip,
         [](TwoOperators& t) { t.colleagueSaves("wxid_a", kRefunded, kVip); }, kVip, kRefunded,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh disk for each row; otherwise the previous row's wxid_a would be found and change
        // the merge.
        TwoOperators t;
        if (c.before) t.colleagueSaves("wxid_a", *c.before, std::nullopt);
        t.show("wxid_a");
        t.type(c.typed);
        c.colleague(t);
        t.loseFocus();
        EXPECT_EQ(t.storedNote("wxid_a"), c.stored);
        EXPECT_EQ(t.notesStored(), 1);  // never a second record for the contact
        EXPECT_EQ(t.noteText(), c.stored);
        EXPECT_EQ(t.status(), c.told ? cp936("已合并修改") : cp936("保存成功"));
        EXPECT_EQ(t.statusIsRed(), c.told);
        // The next save starts from what is stored now: nothing merges twice.
        t.type(c.stored + "!");
        t.loseFocus();
        EXPECT_EQ(t.storedNote("wxid_a"), c.stored + "!");
        // After a merged row this also shows that an ordinary save takes the red away again.
        EXPECT_FALSE(t.statusIsRed());
    }
}

TEST_F(TeamNotes, ColleaguesSave_ShowsInTheUnchangedBox_WithTheSelectionKept) {
    colleagueSaves("wxid_a", kVip, std::nullopt);
    show("wxid_a");
    // Positions 1 to 3 lie within "VIP", which both texts start with, so the same range still fits
    // after the refresh.
    layer.select(names::kMainWindow, names::kNoteBox, 1, 3);
    ticks(NoteKeeper::kWatchEveryTicks);
    EXPECT_TRUE(jobs.empty());  // nothing changed: no load
    colleagueSaves("wxid_a", kRefunded, kVip);
    // The ticks above ended a full period, so the next look falls exactly on the last tick of this
    // one.
    ticks(NoteKeeper::kWatchEveryTicks - 1);
    EXPECT_TRUE(jobs.empty());  // a look every few ticks, not every tick
    ticks(1);
    runJobs();
    EXPECT_EQ(noteText(), kRefunded);
    EXPECT_EQ(status(), cp936("已更新"));
    EXPECT_EQ(layer.selection(names::kMainWindow, names::kNoteBox),
              (std::pair<size_t, size_t>{1, 3}));
    // Shown, not typed: a focus loss now writes the colleague's note unchanged.
    loseFocus();
    EXPECT_EQ(storedNote("wxid_a"), kRefunded);
    EXPECT_EQ(status(), cp936("保存成功"));
}

TEST_F(TeamNotes, AColleaguesFirstNoteForTheShownContact_Shows) {
    // Another contact's record is already in the table, so the watch must notice a record
    // appearing for wxid_a, not just a table that stops being empty.
    colleagueSaves("wxid_other", "x", std::nullopt);
    show("wxid_a");
    EXPECT_EQ(noteText(), "");
    colleagueSaves("wxid_a", kVip, std::nullopt);
    ticks(NoteKeeper::kWatchEveryTicks);
    runJobs();
    EXPECT_EQ(noteText(), kVip);
}

TEST_F(TeamNotes, TypedText_IsNeverReplacedByAColleaguesSave_TheSaveMergesIt) {
    colleagueSaves("wxid_a", kVip, std::nullopt);
    show("wxid_a");
    type(kVip + kCallBack);
    colleagueSaves("wxid_a", kRefunded, kVip);
    // Several looks pass while the box holds unsaved text. The base must stay kVip throughout: if
    // it moved to kRefunded, the save would see no change elsewhere and write the typed text over
    // the refund.
    ticks(3 * NoteKeeper::kWatchEveryTicks);
    runJobs();
    EXPECT_EQ(noteText(), kVip + kCallBack);
    EXPECT_EQ(status(), cp936("未保存"));
    loseFocus();
    EXPECT_EQ(storedNote("wxid_a"), kRefunded + kCallBack);
}

TEST_F(TeamNotes, ARefreshThatEndsAfterTheOperatorTyped_LeavesTheTypedText) {
    colleagueSaves("wxid_a", kVip, std::nullopt);
    show("wxid_a");
    colleagueSaves("wxid_a", kRefunded, kVip);
    ticks(NoteKeeper::kWatchEveryTicks);
    // Proves the refresh had started before the typing below, so the unsaved text has to be
    // respected when the load ends, not only when it begins.
    ASSERT_EQ(jobs.size(), 1u);
    type(kVip + kCallBack);
    runJobs();
    EXPECT_EQ(noteText(), kVip + kCallBack);
    EXPECT_EQ(status(), cp936("未保存"));
}

TEST_F(TeamNotes, EverySave_KeepsAVersion_AndARestoreIsANewSave) {
    colleagueSaves("wxid_a", kVip, std::nullopt);
    show("wxid_a");
    type(kVip + kCallBack);
    loseFocus();
    colleagueSaves("wxid_a", cp936("清空"), kVip + kCallBack);
    // Read through the keeper's registry, yet it lists the colleague's saves as well. The newest
    // comes first: 清空 at 0, the operator's addition at 1, the first note at 2.
    std::optional<std::vector<NoteVersion>> versions = versionsOf(registry, "wxid_a");
    ASSERT_TRUE(versions);
    ASSERT_EQ(versions->size(), 3u);
    EXPECT_EQ((*versions)[0].text, cp936("清空"));
    EXPECT_EQ((*versions)[0].author.operatorName, cp936("李四"));
    EXPECT_EQ((*versions)[1].text, kVip + kCallBack);
    EXPECT_EQ((*versions)[1].author.operatorName, cp936("张三"));
    EXPECT_EQ((*versions)[1].author.computer, "PC-A");
    EXPECT_EQ((*versions)[2].text, kVip);

    // Brings the colleague's text into the unchanged box before the restore.
    ticks(NoteKeeper::kWatchEveryTicks);
    runJobs();
    ASSERT_EQ(noteText(), cp936("清空"));
    // Another contact than the one shown.
    EXPECT_EQ(keeper.restore("wxid_b", kVip), RestoreOutcome::ContactChanged);
    // Started means only that the write is under way; the table and the box are checked after the
    // jobs have run.
    ASSERT_EQ(keeper.restore("wxid_a", kVip + kCallBack), RestoreOutcome::Started);
    runJobs();
    EXPECT_EQ(storedNote("wxid_a"), kVip + kCallBack);
    EXPECT_EQ(noteText(), kVip + kCallBack);
    versions = keeper.versionsOf("wxid_a");
    ASSERT_TRUE(versions);
    // The restored text is added as a fourth version, and the older version it came from stays in
    // the list.
    ASSERT_EQ(versions->size(), 4u);
    EXPECT_EQ((*versions)[0].text, kVip + kCallBack);
}

TEST_F(TeamNotes, Restore_RefusedWhileTypedTextIsUnsaved) {
    colleagueSaves("wxid_a", kVip, std::nullopt);
    show("wxid_a");
    type("typed");
    // The refusal leaves both the typed text and the stored note as they were.
    EXPECT_EQ(keeper.restore("wxid_a", "old"), RestoreOutcome::Unsaved);
    EXPECT_EQ(noteText(), "typed");
    EXPECT_EQ(storedNote("wxid_a"), kVip);
}

}  // namespace
}  // namespace veskaro::notes
