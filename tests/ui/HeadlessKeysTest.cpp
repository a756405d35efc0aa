#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {
namespace {

using namespace names;

class HeadlessKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(layer.load(mainWindowForm())); }
    HeadlessWindowLayer layer;
};

// The control's handler, then the window's, then the platform: Esc alone closes.
TEST_F(HeadlessKeys, Handlers_ControlFirstThenWindow_ThenThePlatform) {
    std::vector<std::string> seen;
    layer.bindKeys(kMainWindow, kSearchBox, [&](const Keystroke& k) {
        seen.push_back("box");
        return k.key == 'A';
    });
    layer.bindKeys(kMainWindow, {}, [&](const Keystroke& k) {
        seen.push_back("window");
        return k.key == 'B';
    });
    layer.pressKey(kMainWindow, kSearchBox, Keystroke{'A', kCtrl});
    EXPECT_EQ(seen, (std::vector<std::string>{"box"}));
    seen.clear();
    layer.pressKey(kMainWindow, kSearchBox, Keystroke{'B', kCtrl});
    EXPECT_EQ(seen, (std::vector<std::string>{"box", "window"}));
    seen.clear();
    layer.pressKey(kMainWindow, kNoteBox, Keystroke{'A', kCtrl});  // the box's handler only there
    EXPECT_EQ(seen, (std::vector<std::string>{"window"}));
    layer.pressKey(kMainWindow, kNoteBox, Keystroke{keys::kEscape, kShift});
    EXPECT_TRUE(layer.isOpen(kMainWindow));
    layer.pressKey(kMainWindow, kNoteBox, Key::Escape);
    EXPECT_FALSE(layer.isOpen(kMainWindow));
}

TEST_F(HeadlessKeys, HotKey_RefusedWhenHeld_PressedRunsItsHandler) {
    const Keystroke held{'F', kCtrl | kShift}, mine{keys::kSpace, kCtrl | kAlt};
    layer.holdHotKeyElsewhere(held);
    int pressed = 0;
    EXPECT_FALSE(layer.registerHotKey(kMainWindow, held, [&] { ++pressed; }));
    EXPECT_TRUE(layer.registerHotKey(kMainWindow, mine, [&] { ++pressed; }));
    EXPECT_FALSE(layer.registerHotKey(kMainWindow, mine, [&] { ++pressed; }));  // taken now
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{mine});
    layer.pressHotKey(held);
    EXPECT_EQ(pressed, 0);
    layer.pressHotKey(mine);
    EXPECT_EQ(pressed, 1);
    // The window's keys go with it.
    layer.close(kMainWindow);
    EXPECT_TRUE(layer.hotKeys().empty());
}

// A key given back is free again, for this program or another; one the window does not
// hold stays where it is.
TEST_F(HeadlessKeys, HotKey_Unregistered_NoLongerPressed_FreeAgain) {
    const Keystroke first{keys::kSpace, kCtrl | kAlt}, second{'K', kCtrl | kAlt};
    int pressed = 0;
    ASSERT_TRUE(layer.registerHotKey(kMainWindow, first, [&] { ++pressed; }));
    ASSERT_TRUE(layer.registerHotKey(kMainWindow, second, [&] { ++pressed; }));
    ASSERT_TRUE(layer.load(replyEditorForm()));
    layer.unregisterHotKey(kReplyEditor, first);
    EXPECT_EQ(layer.hotKeys(), (std::vector<Keystroke>{first, second}));
    layer.unregisterHotKey(kMainWindow, first);
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{second});
    layer.pressHotKey(first);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(layer.registerHotKey(kMainWindow, first, [&] { pressed += 10; }));
    layer.pressHotKey(first);
    EXPECT_EQ(pressed, 10);
}

// A menu item is chosen only where the window's form has it: in a pop-up or the system
// menu.
TEST_F(HeadlessKeys, Choose_OnlyAnItemOfTheWindowsMenus) {
    std::vector<std::string> chosen;
    for (const char* item : {kSendItem, kSettingsItem, kAddButton}) {
        layer.bind(kMainWindow, item, Event::Chosen, [&chosen, item] { chosen.push_back(item); });
        layer.choose(kMainWindow, item);
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{kSendItem, kSettingsItem}));
}

// A selected text is replaced by what is typed, as in a real box.
TEST_F(HeadlessKeys, SelectAll_TypingReplacesTheText) {
    layer.type(kMainWindow, kSearchBox, "old");
    layer.selectAllText(kMainWindow, kSearchBox);
    EXPECT_TRUE(layer.wholeTextSelected(kMainWindow, kSearchBox));
    layer.type(kMainWindow, kSearchBox, "new");
    EXPECT_EQ(layer.text(kMainWindow, kSearchBox, Property::Text), "new");
    EXPECT_FALSE(layer.wholeTextSelected(kMainWindow, kSearchBox));
    layer.type(kMainWindow, kSearchBox, "er");
    EXPECT_EQ(layer.text(kMainWindow, kSearchBox, Property::Text), "newer");
}

TEST_F(HeadlessKeys, CueText_OfOneLineEditBoxesOnly) {
    EXPECT_EQ(layer.text(kMainWindow, kSearchBox, Property::CueText),
              mainWindowForm().control(kSearchBox)->cueText);
    layer.set(kMainWindow, kSearchBox, Property::CueText, std::string("hint"));
    EXPECT_EQ(layer.text(kMainWindow, kSearchBox, Property::CueText), "hint");
    layer.set(kMainWindow, kNoteBox, Property::CueText, std::string("hint"));
    EXPECT_EQ(layer.text(kMainWindow, kNoteBox, Property::CueText), "");
}

}  // namespace
}  // namespace veskaro::ui
