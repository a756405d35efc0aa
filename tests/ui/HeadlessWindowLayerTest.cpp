#include <gtest/gtest.h>

#include <thread>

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
    EXPECT_EQ(number(kMainWindow, kReplyList, Property::Height), 352);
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

TEST_F(Headless, Writes_AreLimited) {
    ASSERT_TRUE(layer.load(mainWindowForm()));
    struct Case {
        const char* control;
        Property property;
        int32_t written, read;
    };
    const Case cases[] = {
        {"", Property::Left, 40000, 32627},     {"", Property::Top, -40000, -32627},
        {kReplyList, Property::Height, -20, 0}, {kReplyList, Property::Width, 99999, 32627},
        {kVersionLabel, Property::Top, 700, 700},
        {kReplyList, Property::SelectedRow, -5, -1},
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

TEST_F(Headless, BadForm_Refused) {
    WindowForm form = replyEditorForm();
    form.controls.push_back(form.controls.front());
    EXPECT_FALSE(layer.load(form));
    EXPECT_FALSE(layer.isOpen(kReplyEditor));
}

}  // namespace
}  // namespace veskaro::ui
