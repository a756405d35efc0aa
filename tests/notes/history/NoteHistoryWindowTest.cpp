#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notes/history/NoteHistoryWindow.h"
#include "platform/Cp936.h"
#include "ui/MessageTitle.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::notes {
namespace {

namespace names = ui::names;
using ui::Event;
using ui::Property;
using Versions = std::vector<NoteVersion>;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

constexpr const char* kWindow = names::kNoteHistoryWindow;

struct RestoreCall {
    std::string contact, text;
    friend bool operator==(const RestoreCall&, const RestoreCall&) = default;
};

class NoteHistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layer.load(ui::mainWindowForm()));
        window.bindEvents();
    }

    std::string cell(int32_t row, int32_t column) {
        return layer.cell(kWindow, names::kNoteHistoryList, row, column);
    }
    std::vector<std::vector<std::string>> rows() {
        std::vector<std::vector<std::string>> all;
        for (int32_t r = 0; r < layer.rowCount(kWindow, names::kNoteHistoryList); ++r)
            all.push_back({cell(r, 0), cell(r, 1), cell(r, 2)});
        return all;
    }
    std::string shownText() { return layer.text(kWindow, names::kNoteHistoryText, Property::Text); }
    bool restoreDisabled() {
        return layer.flag(kWindow, names::kNoteHistoryRestore, Property::Disabled);
    }
    // The operator clicks a row of the list, or beside the rows (-1).
    void clickRow(int32_t row) {
        layer.set(kWindow, names::kNoteHistoryList, Property::SelectedRow, row);
        layer.raise(kWindow, names::kNoteHistoryList, Event::LeftClick);
    }

    ui::HeadlessWindowLayer layer;
    std::map<std::string, std::optional<Versions>> stored;
    std::vector<std::string> reads;
    std::vector<RestoreCall> restores;
    int openedForShown = 0;
    NoteHistoryWindow window{layer,
                             [this](const std::string& contact) {
                                 reads.push_back(contact);
                                 return stored[contact];
                             },
                             [this](const std::string& contact, const std::string& text) {
                                 restores.push_back({contact, text});
                                 return RestoreOutcome::Started;
                             },
                             [this] { ++openedForShown; }};
};

const NoteVersion kNewest{"third\r\nline", "2027-01-04 14:55", {"Wang", "PC-1"}};
const NoteVersion kMiddle{"second", "2027-01-03 09:00", {"", "PC-2"}};
const NoteVersion kEarliest{"first", "", {"", ""}};

// The note box's right click shows 便签 where the cursor is; its item asks for the shown
// contact's history, and nothing opens before that.
TEST_F(NoteHistoryWindowTest, NoteBoxRightClick_PopsUpTheNoteMenu_ItsItemOpensForTheShownContact) {
    layer.whileMenuOpen([&](const ui::ShownMenu&) {
        EXPECT_EQ(openedForShown, 0);
        layer.choose(names::kMainWindow, names::kNoteHistoryItem);
    });
    layer.raise(names::kMainWindow, names::kNoteBox, Event::RightClick);
    ASSERT_EQ(layer.shownMenus().size(), 1u);
    EXPECT_EQ(layer.shownMenus()[0].window, names::kMainWindow);
    EXPECT_EQ(layer.shownMenus()[0].menu, names::kNoteMenu);
    EXPECT_EQ(layer.shownMenus()[0].dx, 0);
    EXPECT_EQ(layer.shownMenus()[0].dy, 0);
    EXPECT_EQ(openedForShown, 1);
    EXPECT_FALSE(layer.isOpen(kWindow));
}

TEST_F(NoteHistoryWindowTest, Open_ListsTheVersionsNewestFirst_TheNewestSelectedAndShown) {
    stored["wxid_a"] = Versions{kNewest, kMiddle, kEarliest};
    window.open("wxid_a", cp936("小王"));
    ASSERT_TRUE(layer.isOpen(kWindow));
    EXPECT_EQ(reads, std::vector<std::string>{"wxid_a"});
    EXPECT_EQ(layer.text(kWindow, names::kNoteHistoryContact, Property::Caption),
              cp936("小王（wxid_a）"));
    // Without a time or a name the row says 更早 and —, as a text kept before a save.
    EXPECT_EQ(rows(),
              (std::vector<std::vector<std::string>>{{"2027-01-04 14:55", "Wang", "PC-1"},
                                                     {"2027-01-03 09:00", cp936("—"), "PC-2"},
                                                     {cp936("更早"), cp936("—"), cp936("—")}}));
    EXPECT_EQ(layer.integer(kWindow, names::kNoteHistoryList, Property::SelectedRow), 0);
    EXPECT_EQ(shownText(), "third\r\nline");
    EXPECT_FALSE(restoreDisabled());
}

TEST_F(NoteHistoryWindowTest, Open_ContactWithoutNickname_NamesItsWxid) {
    stored["wxid_a"] = Versions{kMiddle};
    window.open("wxid_a", "");
    EXPECT_EQ(layer.text(kWindow, names::kNoteHistoryContact, Property::Caption), "wxid_a");
}

TEST_F(NoteHistoryWindowTest, Open_NoVersions_SaysSoWithNothingToRestore) {
    stored["wxid_a"] = Versions{};
    window.open("wxid_a", "A");
    ASSERT_TRUE(layer.isOpen(kWindow));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(shownText(), cp936("没有保存过的版本"));
    EXPECT_TRUE(restoreDisabled());
    layer.raise(kWindow, names::kNoteHistoryRestore, Event::Clicked);
    EXPECT_TRUE(layer.questions().empty());
    EXPECT_TRUE(restores.empty());
}

// Unreadable versions are never shown as none: a message, and no window, also when one
// was open for another contact.
TEST_F(NoteHistoryWindowTest, Open_VersionsUnreadable_SaysSoAndLeavesTheWindowClosed) {
    for (bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "open for another contact" : "closed");
        ui::HeadlessWindowLayer fresh;
        ASSERT_TRUE(fresh.load(ui::mainWindowForm()));
        NoteHistoryWindow history{
            fresh,
            [](const std::string& contact) -> std::optional<Versions> {
                if (contact == "wxid_b") return Versions{kMiddle};
                return std::nullopt;
            },
            [](const std::string&, const std::string&) { return RestoreOutcome::Started; }, [] {}};
        history.bindEvents();
        if (openBefore) {
            history.open("wxid_b", "B");
            ASSERT_TRUE(fresh.isOpen(kWindow));
        }
        history.open("wxid_a", "A");
        EXPECT_FALSE(fresh.isOpen(kWindow));
        ASSERT_EQ(fresh.messageBoxes().size(), 1u);
        EXPECT_EQ(fresh.messageBoxes()[0].text, cp936("读取备注历史失败"));
        EXPECT_EQ(fresh.messageBoxes()[0].title, ui::kMessageTitle);
    }
}

// Opened again, for the same contact or another, the one window comes to the front with
// the versions read anew.
TEST_F(NoteHistoryWindowTest, OpenAgain_ActivatesTheOneWindow_FilledAnew) {
    stored["wxid_a"] = Versions{};
    window.open("wxid_a", "A");
    const int activations = layer.activations(kWindow);
    stored["wxid_b"] = Versions{kMiddle, kEarliest};
    window.open("wxid_b", "B");
    EXPECT_EQ(layer.activations(kWindow), activations + 1);
    EXPECT_EQ(layer.text(kWindow, names::kNoteHistoryContact, Property::Caption),
              cp936("B（wxid_b）"));
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(shownText(), "second");
    EXPECT_FALSE(restoreDisabled());

    clickRow(1);
    stored["wxid_b"] = Versions{kNewest, kMiddle, kEarliest};  // a colleague saved since
    window.open("wxid_b", "B");
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(layer.integer(kWindow, names::kNoteHistoryList, Property::SelectedRow), 0);
    EXPECT_EQ(shownText(), kNewest.text);
    EXPECT_EQ(reads, (std::vector<std::string>{"wxid_a", "wxid_b", "wxid_b"}));
}

TEST_F(NoteHistoryWindowTest, RowClicked_ShowsThatVersion_BesideTheRowsNothingToRestore) {
    stored["wxid_a"] = Versions{kNewest, kMiddle, kEarliest};
    window.open("wxid_a", "A");
    clickRow(2);
    EXPECT_EQ(shownText(), "first");
    EXPECT_FALSE(restoreDisabled());
    clickRow(-1);
    EXPECT_EQ(shownText(), "");
    EXPECT_TRUE(restoreDisabled());
    layer.raise(kWindow, names::kNoteHistoryRestore, Event::Clicked);
    EXPECT_TRUE(layer.questions().empty());
    clickRow(1);
    EXPECT_EQ(shownText(), "second");
    EXPECT_FALSE(restoreDisabled());
}

// 恢复 asks first; the version shown goes to the note keeper for the window's contact, and
// what became of it decides whether the window closes or says why nothing was restored.
TEST_F(NoteHistoryWindowTest, Restore_AsksThenHandsTheShownVersionOn_AsItsOutcomeSays) {
    const struct {
        const char* what;
        bool yes;
        RestoreOutcome outcome;
        bool restored, stillOpen;
        std::vector<std::string> boxes;  // UTF-8
    } cases[] = {
        {"answered No", false, RestoreOutcome::Started, false, true, {}},
        {"started", true, RestoreOutcome::Started, true, false, {}},
        {"contact changed",
         true,
         RestoreOutcome::ContactChanged,
         true,
         true,
         {"聊天已切换，未恢复"}},
        {"unsaved text in the box",
         true,
         RestoreOutcome::Unsaved,
         true,
         true,
         {"备注未保存，未恢复"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::HeadlessWindowLayer fresh;
        ASSERT_TRUE(fresh.load(ui::mainWindowForm()));
        std::vector<RestoreCall> calls;
        NoteHistoryWindow history{fresh,
                                  [](const std::string&) {
                                      return Versions{kNewest, kMiddle};
                                  },
                                  [&](const std::string& contact, const std::string& text) {
                                      calls.push_back({contact, text});
                                      return c.outcome;
                                  },
                                  [] {}};
        history.bindEvents();
        fresh.answerQuestions([&](const ui::ShownMessageBox&) {
            EXPECT_TRUE(calls.empty());  // nothing before the answer
            return c.yes;
        });
        history.open("wxid_a", "A");
        fresh.set(kWindow, names::kNoteHistoryList, Property::SelectedRow, 1);
        fresh.raise(kWindow, names::kNoteHistoryList, Event::LeftClick);
        fresh.raise(kWindow, names::kNoteHistoryRestore, Event::Clicked);

        ASSERT_EQ(fresh.questions().size(), 1u);
        EXPECT_EQ(fresh.questions()[0].text, cp936("用这个版本替换当前备注吗？"));
        EXPECT_EQ(fresh.questions()[0].title, ui::kMessageTitle);
        const std::vector<RestoreCall> restored{{"wxid_a", "second"}};
        EXPECT_EQ(calls, c.restored ? restored : std::vector<RestoreCall>{});
        EXPECT_EQ(fresh.isOpen(kWindow), c.stillOpen);
        std::vector<std::string> expected, shown;
        for (const std::string& box : c.boxes) expected.push_back(cp936(box.c_str()));
        for (const ui::ShownMessageBox& box : fresh.messageBoxes()) {
            EXPECT_EQ(box.title, ui::kMessageTitle);
            shown.push_back(box.text);
        }
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(NoteHistoryWindowTest, CloseButtonAndEsc_CloseTheWindowRestoringNothing) {
    stored["wxid_a"] = Versions{kNewest};
    const struct {
        const char* what;
        std::function<void(ui::HeadlessWindowLayer&)> act;
    } cases[] = {
        {"关闭",
         [](ui::HeadlessWindowLayer& l) {
             l.raise(kWindow, names::kNoteHistoryClose, Event::Clicked);
         }},
        {"Esc in the list",
         [](ui::HeadlessWindowLayer& l) {
             l.pressKey(kWindow, names::kNoteHistoryList, ui::Key::Escape);
         }},
        {"Esc in the text box",
         [](ui::HeadlessWindowLayer& l) {
             l.pressKey(kWindow, names::kNoteHistoryText, ui::Key::Escape);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.open("wxid_a", "A");
        ASSERT_TRUE(layer.isOpen(kWindow));
        c.act(layer);
        EXPECT_FALSE(layer.isOpen(kWindow));
        EXPECT_TRUE(layer.isOpen(names::kMainWindow));
    }
    EXPECT_TRUE(restores.empty());
    EXPECT_TRUE(layer.questions().empty());
}

// The text box shows a version; the operator may select and copy it, not change it.
TEST_F(NoteHistoryWindowTest, TextBox_TakesNoTyping) {
    stored["wxid_a"] = Versions{kMiddle};
    window.open("wxid_a", "A");
    layer.type(kWindow, names::kNoteHistoryText, "x");
    layer.pressKey(kWindow, names::kNoteHistoryText, ui::Key::Enter);
    EXPECT_EQ(shownText(), "second");
}

}  // namespace
}  // namespace veskaro::notes
