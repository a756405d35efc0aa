#include <algorithm>
#include <cstdio>
#include <optional>

#include "PastingClient.h"
#include "ReplyFixture.h"
#include "client/ClientLayout.h"
#include "settings/SearchHotKey.h"
#include "tables/LockProtocol.h"
#include "tests/support/ForwardingFileSystem.h"

namespace veskaro::replies::testing {
namespace {

using ui::Keystroke;
namespace keys = ui::keys;

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v));
    return b;
}

// Four replies, the client in a simulated desktop that pastes whatever Ctrl+V offers.
class Search : public ReplyFixture {
protected:
    Search() {
        openReplyTable();
        addReply(1, "A", "hello world");
        addReply(2, "B", "goodbye");
        addReply(3, "A", "hello again");
        addReply(4, cp936("售后"), cp936("您好"));
        replies.list.fill();
    }

    void type(const std::string& text) { layer.type(names::kMainWindow, names::kSearchBox, text); }
    void press(const Keystroke& key, const char* control = names::kSearchBox) {
        layer.pressKey(names::kMainWindow, control, key);
    }
    std::string boxText() {
        return layer.text(names::kMainWindow, names::kSearchBox, ui::Property::Text);
    }
    int32_t selected() {
        return layer.integer(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow);
    }
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const Row& r : rows()) out.push_back(r.body);
        return out;
    }
    std::vector<std::string> offered() { return pasting.offered(); }
    bool enterPosted() {
        const std::vector<std::string> log = desktop.log();
        return std::count(log.begin(), log.end(), "post " + hex(client) + " keydown d") > 0;
    }
    bool clientBroughtForward() {
        const std::vector<std::string> log = desktop.log();
        return std::count(log.begin(), log.end(), "foreground " + hex(client)) > 0;
    }
    void runSends() { pasting.runSends(); }

    PastingClient pasting{layer, desktop, clipboard, clock, replies.sender};
    platform::WindowHandle client = pasting.window();
};

TEST_F(Search, Typing_ShowsMatchingRows_PositionsFromOne) {
    type("hello");
    EXPECT_EQ(rows(),
              (std::vector<Row>{{"1", "A", "hello world", 1}, {"2", "A", "hello again", 3}}));
    type(" ag");  // two words, each somewhere in the row
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "A", "hello again", 3}}));
    type("x");
    EXPECT_TRUE(rows().empty());
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
    EXPECT_EQ(rows().size(), 4u);
    type(cp936("售"));  // a category
    EXPECT_EQ(bodies(), std::vector<std::string>{cp936("您好")});
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
    type("NH");  // pinyin initials, either case
    EXPECT_EQ(bodies(), std::vector<std::string>{cp936("您好")});
}

TEST_F(Search, Typing_KeepsTheCategoryFilter) {
    layer.pick(names::kMainWindow, names::kCategoryCombo, "A");
    ASSERT_EQ(rows().size(), 2u);
    type("o");
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello world", "hello again"}));
    type("odbye");  // "oodbye": B's reply, not in the category
    EXPECT_TRUE(rows().empty());
}

// A keystroke searches the last fill's rows: no table read, so another process's lock
// on the table neither stops it nor brings a message; nor is any row copied.
TEST_F(Search, Typing_ReadsNoTable) {
    auto held = holdReplyTableByte(replyRecordByte(0));
    const int before = layer.rowSettings(names::kMainWindow, names::kReplyList);
    type("bye");
    EXPECT_EQ(bodies(), std::vector<std::string>{"goodbye"});
    EXPECT_TRUE(layer.messageBoxes().empty());
    EXPECT_EQ(layer.rowSettings(names::kMainWindow, names::kReplyList), before + 1);
}

TEST_F(Search, Keys_InTheBox) {
    const Keystroke down{keys::kDown, 0}, up{keys::kUp, 0}, enter{keys::kEnter, 0};
    const Keystroke ctrlEnter{keys::kEnter, ui::kCtrl}, esc{keys::kEscape, 0};
    const struct {
        const char* what;
        std::string typed;
        int32_t selectedBefore;
        Keystroke key;
        int32_t selectedAfter;
        std::vector<std::string> pasted;
        bool enter;
        std::string textAfter;
    } cases[] = {
        {"down from none", "", -1, down, 0, {}, false, ""},
        {"down", "", 1, down, 2, {}, false, ""},
        {"down at the end", "hello", 1, down, 1, {}, false, "hello"},
        {"up", "", 2, up, 1, {}, false, ""},
        {"up from none", "", -1, up, 0, {}, false, ""},
        {"up at the top", "", 0, up, 0, {}, false, ""},
        {"down with no rows", "zzz", -1, down, -1, {}, false, "zzz"},
        {"enter, none selected: the first",
         "hello",
         -1,
         enter,
         -1,
         {"hello world"},
         false,
         "hello"},
        {"enter on the selected", "hello", 1, enter, 1, {"hello again"}, false, "hello"},
        {"ctrl+enter sends", "bye", -1, ctrlEnter, -1, {"goodbye"}, true, "bye"},
        {"enter with no rows", "zzz", -1, enter, -1, {}, false, "zzz"},
        {"alt+2: the second shown",
         "hello",
         -1,
         {'2', ui::kAlt},
         -1,
         {"hello again"},
         false,
         "hello"},
        {"alt+1", "", 3, {'1', ui::kAlt}, 3, {"hello world"}, false, ""},
        {"alt+5 past the rows", "", -1, {'5', ui::kAlt}, -1, {}, false, ""},
        {"alt+0 is none of them", "", -1, {'0', ui::kAlt}, -1, {}, false, ""},
        {"shift+enter is no paste", "", -1, {keys::kEnter, ui::kShift}, -1, {}, false, ""},
        {"esc empties the box", "hello", -1, esc, -1, {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
        type(c.typed);
        selectRow(c.selectedBefore);
        const std::vector<std::string> offeredBefore = offered();
        const bool enterBefore = enterPosted();
        press(c.key);
        runSends();
        std::vector<std::string> now = offered();
        now.erase(now.begin(), now.begin() + std::ptrdiff_t(offeredBefore.size()));
        EXPECT_EQ(now, c.pasted);
        EXPECT_EQ(enterPosted() && !enterBefore, c.enter);
        EXPECT_EQ(boxText(), c.textAfter);
        if (c.key != esc) {
            EXPECT_EQ(selected(), c.selectedAfter);
        }
        EXPECT_TRUE(layer.isOpen(names::kMainWindow));
    }
}

// Esc in an empty box gives the front back to the client, pasting nothing; elsewhere
// in the window it still closes it.
TEST_F(Search, Esc_EmptyBoxGivesTheFrontBack_ElsewhereCloses) {
    type("hello");
    press({keys::kEscape, 0});
    EXPECT_FALSE(clientBroughtForward());
    EXPECT_EQ(rows().size(), 4u);
    press({keys::kEscape, 0});
    EXPECT_TRUE(clientBroughtForward());
    EXPECT_TRUE(offered().empty());
    EXPECT_TRUE(layer.isOpen(names::kMainWindow));
    press({keys::kEscape, 0}, names::kNoteBox);
    EXPECT_FALSE(layer.isOpen(names::kMainWindow));
}

TEST_F(Search, Esc_EmptyBox_RestoresAMinimisedClient_LeavesAHiddenOne) {
    desktop.setWindowShow(client, platform::WindowShow::Minimised);
    press({keys::kEscape, 0});
    EXPECT_EQ(desktop.windowShow(client), platform::WindowShow::Shown);
    EXPECT_TRUE(clientBroughtForward());
    desktop.setWindowShow(client, platform::WindowShow::Hidden);
    const size_t before = desktop.log().size();
    press({keys::kEscape, 0});
    EXPECT_EQ(desktop.log().size(), before);
}

// The menu and the editor act on the record of the row shown, not on the snapshot's row
// of the same index.
TEST_F(Search, MenuAndEditor_ActOnTheShownRowsRecord) {
    type("again");
    selectRow(0);
    layer.choose(names::kMainWindow, names::kEditItem);
    EXPECT_EQ(editorText(names::kEditorBody), "hello again");
    layer.close(names::kReplyEditor);
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(stored().size(), 3u);
    for (const auto& [number, category, body] : stored()) EXPECT_NE(body, "hello again");
    // A click pastes the shown row too.
    selectRow(0);
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
    runSends();
    EXPECT_EQ(offered(), std::vector<std::string>{"hello again"});
}

TEST_F(Search, CtrlF_AnywhereInTheWindow_FocusesTheBoxWithItsTextSelected) {
    type("hello");
    layer.focus(names::kMainWindow, names::kNoteBox);
    press({'F', ui::kCtrl}, names::kNoteBox);
    EXPECT_EQ(layer.focused(),
              (std::pair<std::string, std::string>{names::kMainWindow, names::kSearchBox}));
    EXPECT_TRUE(layer.wholeTextSelected(names::kMainWindow, names::kSearchBox));
    type("bye");
    EXPECT_EQ(boxText(), "bye");
    EXPECT_EQ(bodies(), std::vector<std::string>{"goodbye"});
}

TEST_F(Search, HotKey_BringsTheWindowForward_BoxFocusedTextSelected) {
    replies.registerHotKey();
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{settings::kDefaultHotKey});
    type("hello");
    layer.focus(names::kMainWindow, names::kNoteBox);
    layer.pressHotKey(settings::kDefaultHotKey);
    EXPECT_EQ(layer.broughtToFront(names::kMainWindow), 1);
    EXPECT_EQ(layer.focused(),
              (std::pair<std::string, std::string>{names::kMainWindow, names::kSearchBox}));
    EXPECT_TRUE(layer.wholeTextSelected(names::kMainWindow, names::kSearchBox));
    EXPECT_EQ(layer.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption), "");
}

// The operator's pastes order a search's matches: the reply pasted comes first among
// them, in a file of the operator's own, under the table's key. A paste that did not land
// counts nothing.
TEST_F(Search, APastedReply_ComesFirstAmongItsMatches_CountedInTheOperatorsFile) {
    replies.keepUses("/run", std::string("/appdata"));
    const auto searchAgain = [this] {
        layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
        type("hello");
    };
    type("hello");
    ASSERT_EQ(bodies(), (std::vector<std::string>{"hello world", "hello again"}));
    press({'2', ui::kAlt});
    runSends();
    ASSERT_EQ(offered(), std::vector<std::string>{"hello again"});
    searchAgain();
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello again", "hello world"}));
    desktop.setWindowShow(client, platform::WindowShow::Hidden);
    press({'2', ui::kAlt});
    press({'2', ui::kAlt});
    runSends();
    searchAgain();
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello again", "hello world"}));

    ReplyUses fresh{files, clock};
    ASSERT_TRUE(fresh.load("/appdata"));
    const std::vector<SerialScore> scores =
        fresh.scoresOf(replyUseKey(files, clock, "/run"), clock.wallSeconds());
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].serial, layer.rowKey(names::kMainWindow, names::kReplyList, 0));
    EXPECT_NEAR(scores[0].score, 1.0, 1e-6);
}

// The counts of an earlier run order the first search of this one.
TEST_F(Search, CountsOfAnEarlierRun_OrderTheFirstSearch) {
    type("hello");
    const int32_t again = layer.rowKey(names::kMainWindow, names::kReplyList, 1);
    ReplyUses earlier{files, clock};
    ASSERT_TRUE(earlier.load("/appdata"));
    ASSERT_TRUE(earlier.recordUse(replyUseKey(files, clock, "/run"), again, clock.wallSeconds()));
    replies.keepUses("/run", std::string("/appdata"));
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
    type("hello");
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello again", "hello world"}));
    // Another directory holds other counts: none here.
    replies.keepUses("/run", std::string("/elsewhere"));
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
    type("hello");
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello world", "hello again"}));
}

// A reply table is known to the counts by its stamp: the same table reached by another
// path counts as one (here a second name for its folder, as a mapped drive and its
// \\server\share name are), and one made anew at the path starts from nothing. A table
// without a stamp goes by its path.
TEST_F(Search, TheCountsKnowATableByItsStamp_NotByItsPath) {
    // "/share" names the folder "/run" for opens; fullPath leaves it as it is.
    class SecondName final : public test_support::ForwardingFileSystem {
    public:
        using ForwardingFileSystem::ForwardingFileSystem;
        std::unique_ptr<platform::File> openForReading(std::string_view path,
                                                       platform::FileError& error) override {
            std::string real(path);
            if (real.rfind("/share/", 0) == 0) real = "/run/" + real.substr(7);
            return ForwardingFileSystem::openForReading(real, error);
        }
    };
    SecondName aliased(files);
    const std::string key = replyUseKey(files, clock, "/run");
    EXPECT_EQ(replyUseKey(aliased, clock, "/share"), key);
    EXPECT_NE(replyUseKey(aliased, clock, "/share"), replyUseKey(files, clock, "/share"));

    type("hello");
    const int32_t again = layer.rowKey(names::kMainWindow, names::kReplyList, 1);
    ReplyUses earlier{files, clock};
    ASSERT_TRUE(earlier.load("/appdata"));
    ASSERT_TRUE(earlier.recordUse(key, again, clock.wallSeconds()));
    replies.keepUses("/run", std::string("/appdata"));
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
    type("hello");
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello again", "hello world"}));

    // The table made anew at the same path (the list's rows stay those of the open one).
    const std::string table = "/run/" + cp936("常用回复.edb");
    disk.remove(table);
    disk.remove("/run/" + cp936("常用回复.EDT"));
    ASSERT_TRUE(tables::createTable(files, table,
                                    {{cp936("编号"), tables::FieldKind::Double, 8},
                                     {cp936("分类"), tables::FieldKind::Memo, 0},
                                     {cp936("正文"), tables::FieldKind::Memo, 0}}));
    EXPECT_NE(replyUseKey(files, clock, "/run"), key);
    replies.keepUses("/run", std::string("/appdata"));
    layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
    type("hello");
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello world", "hello again"}));

    // Without a stamp (a table another tool made), the path is the key.
    std::vector<uint8_t> bytes = *disk.read(table);
    std::fill(bytes.begin() + 100, bytes.begin() + 112, uint8_t{0});
    ASSERT_TRUE(disk.write(table, bytes));
    EXPECT_EQ(replyUseKey(files, clock, "/run"), files.fullPath(table));
}

// Another process's whole-file lock (its open's checks, a purge) keeps the header from
// being read on Windows: the key waits it out rather than fall back to the path, and
// goes by the path only when it stays.
TEST_F(Search, ATableLockedByAnotherProcess_IsWaitedForItsStamp) {
    const std::string key = replyUseKey(files, clock, "/run");
    const std::string table = "/run/" + cp936("常用回复.edb");
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released after a while" : "kept");
        auto held = platform::holdByteAsAnotherProcess(disk, table, 100);
        ASSERT_NE(held, nullptr);
        const uint64_t sleptBefore = clock.totalSleptMs();
        clock.onSleep([&](uint32_t) {
            if (released && clock.totalSleptMs() - sleptBefore > 300) held.reset();
        });
        EXPECT_EQ(replyUseKey(files, clock, "/run"), released ? key : files.fullPath(table));
        clock.onSleep(nullptr);
        EXPECT_GT(clock.totalSleptMs(), sleptBefore + 300);
        EXPECT_LE(clock.totalSleptMs(), sleptBefore + tables::locking::kHeaderRetryMs);
    }
}

// {客服} is the name of the settings file in the operator's directory as it stands at each
// paste: one saved meanwhile counts at once, and without a name the fallback goes in.
TEST_F(Search, OperatorName_ReadFromTheSettingsFileAtEachPaste) {
    addReply(5, "C", cp936("我是{客服|客服}"));
    replies.list.fill();
    replies.keepUses("/run", std::string("/appdata"));
    const auto pasteWithName = [this](const char* fileUtf8) {
        if (fileUtf8) {
            const std::string bytes = fileUtf8;
            ASSERT_TRUE(disk.write("/appdata/Veskaro.ini",
                                   platform::SimDisk::Bytes(bytes.begin(), bytes.end())));
        }
        layer.set(names::kMainWindow, names::kSearchBox, ui::Property::Text, std::string());
        type("C");
        press({'1', ui::kAlt});
        runSends();
    };
    pasteWithName(nullptr);
    pasteWithName("\xe5\xae\xa2\xe6\x9c\x8d=\xe5\xb0\x8f\xe7\x8e\x8b\r\n");  // 客服=小王
    pasteWithName("\xe5\xae\xa2\xe6\x9c\x8d=\xe5\xb0\x8f\xe6\x9d\x8e\r\n");  // 客服=小李
    EXPECT_EQ(offered(),
              (std::vector<std::string>{cp936("我是客服"), cp936("我是小王"), cp936("我是小李")}));
}

}  // namespace
}  // namespace veskaro::replies::testing
