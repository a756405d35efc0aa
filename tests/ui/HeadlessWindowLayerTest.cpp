#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {
namespace {

using namespace names;

class Headless : public ::testing::Test {
protected:
    int32_t number(const char* window, const char* control, Property p) {
        return std::get<int32_t>(layer.get(window, control, p));
    }
    std::string text(const char* window, const char* control, Property p = Property::Text) {
        return std::get<std::string>(layer.get(window, control, p));
    }
    HeadlessWindowLayer layer{1280, 1024};
};

TEST_F(Headless, Load_CreatesFromFormCentredAndRaisesCreatedBeforeShowing) {
    bool shownDuringCreated = true;
    layer.bind(kMainWindow, {}, Event::Created,
               [&] { shownDuringCreated = layer.isShown(kMainWindow); });
    ASSERT_TRUE(layer.load(mainWindowForm()));
    EXPECT_FALSE(shownDuringCreated);
    EXPECT_TRUE(layer.isShown(kMainWindow));
    EXPECT_EQ(number(kMainWindow, "", Property::Left), (1280 - 342) / 2);
    EXPECT_EQ(number(kMainWindow, "", Property::Top), (1024 - 750) / 2);
    EXPECT_EQ(number(kMainWindow, kReplyList, Property::Height), 328);
    EXPECT_EQ(number(kMainWindow, kCategoryCombo, Property::Height), 160);
    EXPECT_FALSE(layer.isShown(kMainWindow, kWxidLabel));
    EXPECT_EQ(text(kMainWindow, kVersionLabel, Property::Caption),
              mainWindowForm().control(kVersionLabel)->text);
}

TEST_F(Headless, Load_WhileOpen_OnlyActivatesAndKeepsState) {
    int created = 0;
    layer.bind(kReplyEditor, {}, Event::Created, [&] { ++created; });
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.type(kReplyEditor, kEditorCategory, "abc");
    ASSERT_TRUE(layer.load(replyEditorForm()));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(layer.activations(kReplyEditor), 1);
    EXPECT_EQ(text(kReplyEditor, kEditorCategory), "abc");
}

TEST_F(Headless, Escape_ClosesOnlyItsWindowAndReloadStartsFresh) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.type(kReplyEditor, kEditorBody, "body");
    layer.pressKey(kReplyEditor, kEditorBody, Key::Escape);
    EXPECT_FALSE(layer.isOpen(kReplyEditor));
    EXPECT_TRUE(layer.isOpen(kMainWindow));
    ASSERT_TRUE(layer.load(replyEditorForm()));
    EXPECT_EQ(text(kReplyEditor, kEditorBody), "");
}

TEST_F(Headless, Escape_RaisesWillBeDestroyedBeforeTheWindowGoes) {
    bool openDuringHandler = false;
    layer.bind(kMainWindow, {}, Event::WillBeDestroyed,
               [&] { openDuringHandler = layer.isOpen(kMainWindow); });
    ASSERT_TRUE(layer.load(mainWindowForm()));
    layer.pressKey(kMainWindow, kNoteBox, Key::Escape);
    EXPECT_TRUE(openDuringHandler);
    EXPECT_FALSE(layer.isOpen(kMainWindow));
}

// The guard answers before anything is raised; while it runs (a question open), another
// request to close is ignored, not asked again.
TEST_F(Headless, CloseGuard_FalseKeepsTheWindowAndRaisesNothing) {
    int destroyed = 0, asked = 0;
    bool answer = false;
    layer.bind(kMainWindow, {}, Event::WillBeDestroyed, [&] { ++destroyed; });
    layer.guardClose(kMainWindow, [&] {
        ++asked;
        layer.pressKey(kMainWindow, kNoteBox, Key::Escape);
        layer.close(kMainWindow);
        return answer;
    });
    ASSERT_TRUE(layer.load(mainWindowForm()));
    layer.type(kMainWindow, kNoteBox, "kept");
    layer.pressKey(kMainWindow, kNoteBox, Key::Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(layer.isOpen(kMainWindow));
    EXPECT_EQ(text(kMainWindow, kNoteBox), "kept");
    answer = true;
    layer.close(kMainWindow);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(layer.isOpen(kMainWindow));
}

TEST_F(Headless, CloseGuard_OnlyItsOwnWindow) {
    bool asked = false;
    layer.guardClose(kMainWindow, [&] { return asked = true, false; });
    ASSERT_TRUE(layer.load(mainWindowForm()));
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.pressKey(kReplyEditor, kEditorBody, Key::Escape);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(layer.isOpen(kReplyEditor));
}

TEST_F(Headless, AskYesNo_RecordsTheQuestion_AnswersAsScriptedOrNo) {
    EXPECT_FALSE(layer.askYesNo("first", "title"));  // nobody scripted an answer
    std::vector<std::string> seenOpen;
    layer.answerQuestions([&](const ShownMessageBox& q) {
        seenOpen.push_back(q.text);
        return q.text == "yes please";
    });
    EXPECT_TRUE(layer.askYesNo("yes please", "title"));
    EXPECT_FALSE(layer.askYesNo("no thanks", "title"));
    EXPECT_EQ(seenOpen, (std::vector<std::string>{"yes please", "no thanks"}));
    ASSERT_EQ(layer.questions().size(), 3u);
    EXPECT_EQ(layer.questions()[0].text, "first");
    EXPECT_EQ(layer.questions()[0].title, "title");
    EXPECT_TRUE(layer.messageBoxes().empty());
}

TEST_F(Headless, Enter_BreaksLinesOnlyInMultiLineBoxes) {
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.pressKey(kReplyEditor, kEditorBody, Key::Enter);
    layer.pressKey(kReplyEditor, kEditorCategory, Key::Enter);
    EXPECT_EQ(text(kReplyEditor, kEditorBody), "\r\n");
    EXPECT_EQ(text(kReplyEditor, kEditorCategory), "");
}

TEST_F(Headless, Typing_StopsAtTheNoteBoxLimitInCharacters) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    int changes = 0;
    layer.bind(kMainWindow, kNoteBox, Event::TextChanged, [&] { ++changes; });
    layer.type(kMainWindow, kNoteBox, std::string(510, 'a'));
    layer.type(kMainWindow, kNoteBox, "\xd6\xd0\xd6\xd0\xd6\xd0");  // three double-byte characters
    const std::string t = text(kMainWindow, kNoteBox);
    EXPECT_EQ(t, std::string(510, 'a') + "\xd6\xd0\xd6\xd0");
    layer.type(kMainWindow, kNoteBox, "b");
    EXPECT_EQ(text(kMainWindow, kNoteBox), t);
    EXPECT_EQ(changes, 2);
}

TEST_F(Headless, DisabledBox_TakesNoTyping) {
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.type(kReplyEditor, kEditorNumber, "7");
    EXPECT_EQ(text(kReplyEditor, kEditorNumber), "");
    layer.set(kReplyEditor, kEditorNumber, Property::Text, std::string("7"));
    EXPECT_EQ(text(kReplyEditor, kEditorNumber), "7");
}

// Both kinds of box: the operator's typing and Enter change nothing and raise nothing;
// the program's writes show.
TEST_F(Headless, ReadOnlyBox_TakesNoTypingButShowsWhatTheProgramWrites) {
    WindowForm form;
    form.name = "boxes";
    for (ControlKind kind : {ControlKind::EditBox, ControlKind::RichEditBox}) {
        ControlForm& box =
            add(form, kind == ControlKind::EditBox ? "edit" : "rich", kind, 0, 0, 100, 100, "kept");
        box.multiLine = true;
        box.readOnly = true;
    }
    ASSERT_TRUE(layer.load(form));
    for (const char* box : {"edit", "rich"}) {
        SCOPED_TRACE(box);
        int changes = 0;
        layer.bind("boxes", box, Event::TextChanged, [&] { ++changes; });
        layer.type("boxes", box, "x");
        layer.pressKey("boxes", box, Key::Enter);
        EXPECT_EQ(text("boxes", box), "kept");
        EXPECT_EQ(changes, 0);
        layer.set("boxes", box, Property::Text, std::string("written"));
        EXPECT_EQ(text("boxes", box), "written");
    }
}

TEST_F(Headless, Writes_AreLimited) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    struct Case {
        const char* control;
        Property property;
        int32_t written, read;
    };
    const Case cases[] = {
        {"", Property::Left, 40000, 32627},         {"", Property::Top, -40000, -32627},
        {kReplyList, Property::Height, -20, 0},     {kReplyList, Property::Width, 99999, 32627},
        {kVersionLabel, Property::Top, 700, 700},   {kReplyList, Property::SelectedRow, -5, -1},
        {kReplyList, Property::SelectedRow, 3, -1},  // no such row
    };
    for (const Case& c : cases) {
        layer.set(kMainWindow, c.control, c.property, c.written);
        EXPECT_EQ(number(kMainWindow, c.control, c.property), c.read) << c.written;
    }
}

TEST_F(Headless, CaptionAndText_BelongToTheirKinds) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    layer.set(kMainWindow, kWxidLabel, Property::Caption, std::string("wxid_1"));
    EXPECT_EQ(text(kMainWindow, kWxidLabel, Property::Caption), "wxid_1");
    EXPECT_FALSE(layer.isShown(kMainWindow, kWxidLabel));
    layer.set(kMainWindow, kWxidLabel, Property::Text, std::string("x"));
    EXPECT_EQ(text(kMainWindow, kWxidLabel, Property::Caption), "wxid_1");
    layer.set(kMainWindow, kCategoryCombo, Property::Text, std::string("cat"));
    EXPECT_EQ(text(kMainWindow, kCategoryCombo), "cat");
    layer.set(kMainWindow, kNoteBox, Property::Disabled, true);
    EXPECT_TRUE(std::get<bool>(layer.get(kMainWindow, kNoteBox, Property::Disabled)));
}

// A label's colour starts as its form's and takes what is written; other controls have
// none.
TEST_F(Headless, TextColor_BelongsToLabels) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    EXPECT_EQ(number(kMainWindow, kVersionLabel, Property::TextColor),
              colorValue(mainWindowForm().control(kVersionLabel)->textColor));
    EXPECT_EQ(number(kMainWindow, kNoteStatus, Property::TextColor), 0x0088FF);
    layer.set(kMainWindow, kVersionLabel, Property::TextColor, colorValue(kRed));
    EXPECT_EQ(number(kMainWindow, kVersionLabel, Property::TextColor), 0xFF0000);
    EXPECT_EQ(colorFromValue(number(kMainWindow, kVersionLabel, Property::TextColor)), kRed);
    EXPECT_EQ(number(kMainWindow, kNoteStatus, Property::TextColor), 0x0088FF);
    layer.set(kMainWindow, kNoteBox, Property::TextColor, 0xFF0000);
    EXPECT_EQ(number(kMainWindow, kNoteBox, Property::TextColor), 0);
}

// The note box lies on the face colour like the labels, not on white; a write changes
// nothing, and the boxes on white have no BackColor.
TEST_F(Headless, BackColor_FaceColourOfNoteBoxAndLabels_ReadOnly) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    const int32_t face = colorValue(HeadlessWindowLayer::kFaceColor);
    ASSERT_NE(face, colorValue(kWhite));
    EXPECT_EQ(number(kMainWindow, kNoteBox, Property::BackColor), face);
    EXPECT_EQ(number(kMainWindow, kNoteStatus, Property::BackColor), face);
    layer.set(kMainWindow, kNoteBox, Property::BackColor, colorValue(kWhite));
    EXPECT_EQ(number(kMainWindow, kNoteBox, Property::BackColor), face);
    EXPECT_EQ(number(kMainWindow, kCategoryCombo, Property::BackColor), 0);
    EXPECT_EQ(number(kMainWindow, kReplyList, Property::BackColor), 0);
}

TEST_F(Headless, PropertiesFromAnotherThread_SeenByTheNextRead) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    std::thread worker([&] {
        layer.set(kMainWindow, kNoteBox, Property::Text, std::string("note"));
        layer.set(kMainWindow, kNoteStatus, Property::Caption, std::string("ok"));
    });
    worker.join();
    EXPECT_EQ(text(kMainWindow, kNoteBox), "note");
    EXPECT_EQ(text(kMainWindow, kNoteStatus, Property::Caption), "ok");
}

// Keys tell apart rows whose item values repeat; they go with their rows.
TEST_F(Headless, RowKeys_BesideTheItemValues_GoWithTheRows) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    const int32_t first = layer.appendRow(kMainWindow, kReplyList, 3);
    const int32_t second = layer.appendRow(kMainWindow, kReplyList, 3);
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, first), 0);
    layer.setRowKey(kMainWindow, kReplyList, first, 11);
    layer.setRowKey(kMainWindow, kReplyList, second, 12);
    layer.setRowKey(kMainWindow, kReplyList, 2, 13);  // no such row
    layer.setRowKey(kMainWindow, kNoteBox, 0, 14);    // no list
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, first), 11);
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, second), 12);
    EXPECT_EQ(layer.rowValue(kMainWindow, kReplyList, second), 3);
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, 2), 0);
    EXPECT_EQ(layer.rowKey(kMainWindow, kNoteBox, 0), 0);
    layer.clearRows(kMainWindow, kReplyList);
    EXPECT_EQ(layer.rowKey(kMainWindow, kReplyList, layer.appendRow(kMainWindow, kReplyList, 3)),
              0);
}

TEST_F(Headless, Pick_ShowsTheEntryBeforeTheEventIsRaised) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    std::string seen;
    layer.bind(kMainWindow, kCategoryCombo, Event::ListItemSelected,
               [&] { seen = text(kMainWindow, kCategoryCombo); });
    layer.pick(kMainWindow, kCategoryCombo, "cat");
    EXPECT_EQ(seen, "cat");
}

TEST_F(Headless, EventsOfAClosedWindow_AreNotDelivered) {
    int clicks = 0;
    layer.bind(kReplyEditor, kEditorSave, Event::Clicked, [&] { ++clicks; });
    layer.raise(kReplyEditor, kEditorSave, Event::Clicked);
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.raise(kReplyEditor, kEditorSave, Event::Clicked);
    EXPECT_EQ(clicks, 1);
}

// What each operation raises, as Windows' controls do: a written text is a change in a
// one-line edit box only (the rich edit box aside, WindowLayer.h); a box loses the focus to another control
// and when it is disabled; lists, entries and captions raise nothing.
TEST(HeadlessEvents, Operations_RaiseWhatTheWin32ControlsRaise) {
    using Act = std::function<void(HeadlessWindowLayer&)>;
    const Act none = [](HeadlessWindowLayer&) {};
    auto setText = [](const char* window, const char* control, const char* t) {
        return
            [=](HeadlessWindowLayer& l) { l.set(window, control, Property::Text, std::string(t)); };
    };
    auto focusOn = [](const char* window, const char* control) {
        return [=](HeadlessWindowLayer& l) { l.focus(window, control); };
    };
    auto disable = [](const char* window, const char* control) {
        return [=](HeadlessWindowLayer& l) { l.set(window, control, Property::Disabled, true); };
    };
    struct Case {
        const char* what;
        Act before, act;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"text of a one-line edit box",
         none,
         setText(kReplyEditor, kEditorCategory, "c"),
         {"category TextChanged"}},
        {"the same text of a disabled one-line edit box",
         [](HeadlessWindowLayer& l) {
             l.set(kReplyEditor, kEditorCategory, Property::Text, std::string("c"));
             l.set(kReplyEditor, kEditorCategory, Property::Disabled, true);
         },
         setText(kReplyEditor, kEditorCategory, "c"),
         {"category TextChanged"}},
        {"text of the rich edit box",
         none,
         setText(kMainWindow, kNoteBox, "n"),
         {"note TextChanged"}},
        {"text of the disabled rich edit box",
         disable(kMainWindow, kNoteBox),
         setText(kMainWindow, kNoteBox, "n"),
         {"note TextChanged"}},
        {"text of a multi-line edit box", none, setText(kReplyEditor, kEditorBody, "b"), {}},
        {"text of a combo box", none, setText(kMainWindow, kCategoryCombo, "c"), {}},
        {"caption of a label",
         none,
         [](HeadlessWindowLayer& l) {
             l.set(kMainWindow, kNoteStatus, Property::Caption, std::string("s"));
         },
         {}},
        {"combo box entries",
         none,
         [](HeadlessWindowLayer& l) {
             l.addEntry(kMainWindow, kCategoryCombo, "e");
             l.clearEntries(kMainWindow, kCategoryCombo);
         },
         {}},
        {"list rows",
         none,
         [](HeadlessWindowLayer& l) {
             l.setCell(kMainWindow, kReplyList, l.appendRow(kMainWindow, kReplyList, 1), 0, "1");
             l.setRowKey(kMainWindow, kReplyList, 0, 1);
             l.set(kMainWindow, kReplyList, Property::SelectedRow, 0);
             l.clearRows(kMainWindow, kReplyList);
         },
         {}},
        {"focus from the box to the list",
         focusOn(kMainWindow, kNoteBox),
         focusOn(kMainWindow, kReplyList),
         {"note LostFocus"}},
        {"focus from the box to a box of another window",
         focusOn(kMainWindow, kNoteBox),
         focusOn(kReplyEditor, kEditorCategory),
         {"note LostFocus"}},
        {"focus to the box that has it",
         focusOn(kMainWindow, kNoteBox),
         focusOn(kMainWindow, kNoteBox),
         {}},
        {"focus from the combo box",
         focusOn(kMainWindow, kCategoryCombo),
         focusOn(kMainWindow, kNoteBox),
         {}},
        {"focus to a disabled box",
         focusOn(kMainWindow, kNoteBox),
         focusOn(kReplyEditor, kEditorNumber),
         {}},
        {"disabling the focused box",
         focusOn(kMainWindow, kNoteBox),
         disable(kMainWindow, kNoteBox),
         {"note LostFocus"}},
        {"disabling a box without the focus",
         focusOn(kMainWindow, kReplyList),
         disable(kMainWindow, kNoteBox),
         {}},
        {"disabling the focused combo box",
         focusOn(kMainWindow, kCategoryCombo),
         disable(kMainWindow, kCategoryCombo),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWindowLayer layer;
        ASSERT_TRUE(layer.load(mainWindowForm()));
        ASSERT_TRUE(layer.load(replyEditorForm()));
        std::vector<std::string> events;
        const struct {
            const char* window;
            const char* control;
            const char* name;
        } boxes[] = {{kMainWindow, kNoteBox, "note"},
                     {kMainWindow, kCategoryCombo, "combo"},
                     {kReplyEditor, kEditorCategory, "category"},
                     {kReplyEditor, kEditorBody, "body"}};
        for (const auto& b : boxes) {
            const std::string name = b.name;
            layer.bind(b.window, b.control, Event::TextChanged,
                       [&events, name] { events.push_back(name + " TextChanged"); });
            layer.bind(b.window, b.control, Event::LostFocus,
                       [&events, name] { events.push_back(name + " LostFocus"); });
        }
        c.before(layer);
        events.clear();
        c.act(layer);
        EXPECT_EQ(events, c.events);
    }
}

// Disabling takes the focus after the box is disabled: its handler reads it so, and
// no control has the focus then.
TEST_F(Headless, DisablingTheFocusedBox_LosesTheFocusAsDisabled) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    std::vector<bool> disabledSeen;
    layer.bind(kMainWindow, kNoteBox, Event::LostFocus, [&] {
        disabledSeen.push_back(layer.flag(kMainWindow, kNoteBox, Property::Disabled));
    });
    layer.focus(kMainWindow, kNoteBox);
    EXPECT_EQ(layer.focused(), std::make_pair(std::string(kMainWindow), std::string(kNoteBox)));
    layer.set(kMainWindow, kNoteBox, Property::Disabled, true);
    EXPECT_EQ(disabledSeen, std::vector<bool>{true});
    EXPECT_EQ(layer.focused(), std::make_pair(std::string(), std::string()));
    layer.focus(kMainWindow, kNoteBox);  // a disabled box takes no focus
    EXPECT_EQ(layer.focused(), std::make_pair(std::string(), std::string()));
}

// A one-line edit box raises its change again for a text its own handler writes.
TEST_F(Headless, TextWrittenByItsOwnChangeHandler_RaisesAgain) {
    ASSERT_TRUE(layer.load(replyEditorForm()));
    int changes = 0;
    layer.bind(kReplyEditor, kEditorCategory, Event::TextChanged, [&] {
        if (++changes < 3)
            layer.set(kReplyEditor, kEditorCategory, Property::Text,
                      "again" + std::to_string(changes));
    });
    layer.set(kReplyEditor, kEditorCategory, Property::Text, std::string("first"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(text(kReplyEditor, kEditorCategory), "again2");
}

// A rich edit box does not: its handler's write raises nothing, a later write does.
TEST_F(Headless, TextWrittenByARichEditBoxsOwnChangeHandler_RaisesNothingMore) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    int changes = 0;
    layer.bind(kMainWindow, kNoteBox, Event::TextChanged, [&] {
        ++changes;
        layer.set(kMainWindow, kNoteBox, Property::Text, "again" + std::to_string(changes));
    });
    layer.set(kMainWindow, kNoteBox, Property::Text, std::string("first"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(text(kMainWindow, kNoteBox), "again1");
    layer.set(kMainWindow, kNoteBox, Property::Text, std::string("second"));
    EXPECT_EQ(changes, 2);
}

TEST_F(Headless, BadForm_Refused) {
    WindowForm form = replyEditorForm();
    form.controls.push_back(form.controls.front());
    EXPECT_FALSE(layer.load(form));
    EXPECT_FALSE(layer.isOpen(kReplyEditor));
}

}  // namespace
}  // namespace veskaro::ui
