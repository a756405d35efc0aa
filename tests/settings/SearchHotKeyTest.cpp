/*
 * Follows the search hot key from the settings file's bytes to a registered system-wide key.
 * Choosing gives a key together with a problem text, and falls back to the default key when the
 * file names none that can be used. Registering hands that choice to a headless window layer and
 * reports trouble in the main window's paste status line, which paste messages share. The last
 * tests change the key after start-up and check the registered keys, the callback and the status
 * line together, since a change has to keep all three in step.
 */
#include <gtest/gtest.h>

#include "platform/Cp936.h"
#include "settings/SearchHotKey.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::settings {
namespace {

namespace names = ui::names;
using ui::Keystroke;

// Problem texts and captions are compared as code page 936 bytes, so expected texts written in
// this UTF-8 source are converted first. The result is dereferenced unchecked: each character must
// exist in that code page.
std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

// Little-endian with its byte order mark: the unit 0x70ED is stored as ED 70.
std::string utf16File(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// An empty problem means there is nothing to tell the operator, which also holds when the default
// is used because no line exists. An unusable value is quoted as it was typed, so ctrl+v stays in
// small letters. One that code page 936 cannot hold is shown as a single question mark for the
// whole value. A reserved key gets its reason in brackets.
TEST(SearchHotKey, Choose_FromTheSettingsFile) {
    // Modifiers are flags joined with a bitwise or. Function keys count up from kF1, so kF1 + 8 in
    // the table is F9.
    const Keystroke ctrlShiftF{'F', ui::kCtrl | ui::kShift};
    const struct {
        const char* what;
        std::optional<std::string> file;
        Keystroke key;
        std::string problem;
    } cases[] = {
        {"no file", std::nullopt, kDefaultHotKey, ""},
        {"no line", "[Veskaro]\r\n\xe5\x85\xb6\xe4\xbb\x96=1\r\n", kDefaultHotKey, ""},
        {"UTF-8", "\xe7\x83\xad\xe9\x94\xae=Ctrl+Shift+F\n", ctrlShiftF, ""},
        {"UTF-8 with BOM, CRLF, spaces",
         "\xEF\xBB\xBF[x]\r\n  \xe7\x83\xad\xe9\x94\xae = ctrl+shift+f \r\n", ctrlShiftF, ""},
        {"UTF-16", utf16File(u"\u70ed\u952e=Ctrl+Shift+F\r\n"), ctrlShiftF, ""},
        {"GBK", "\xc8\xc8\xbc\xfc=Alt+F9\r\n", Keystroke{ui::keys::kF1 + 8, ui::kAlt}, ""},
        {"the first line counts",
         "\xe7\x83\xad\xe9\x94\xae=Alt+Q\n\xe7\x83\xad\xe9\x94\xae=Alt+W\n",
         Keystroke{'Q', ui::kAlt}, ""},
        {"invalid", "\xe7\x83\xad\xe9\x94\xae=Shift+F\n", kDefaultHotKey,
         cp936("热键设置无效：Shift+F，使用 Ctrl+Alt+Space")},
        {"empty", "\xe7\x83\xad\xe9\x94\xae=\n", kDefaultHotKey,
         cp936("热键设置无效：，使用 Ctrl+Alt+Space")},
        {"not GBK", "\xe7\x83\xad\xe9\x94\xae=Ctrl+\xf0\x9f\x98\x80\n", kDefaultHotKey,
         cp936("热键设置无效：?，使用 Ctrl+Alt+Space")},
        {"the paste's own key", "\xe7\x83\xad\xe9\x94\xae=ctrl+v\n", kDefaultHotKey,
         cp936("热键设置无效：ctrl+v（系统或粘贴要用此键），使用 Ctrl+Alt+Space")},
        {"the system's", "\xe7\x83\xad\xe9\x94\xae=Win+L\n", kDefaultHotKey,
         cp936("热键设置无效：Win+L（系统或粘贴要用此键），使用 Ctrl+Alt+Space")},
        {"beside the paste's", "\xe7\x83\xad\xe9\x94\xae=Ctrl+Shift+V\n",
         Keystroke{'V', ui::kCtrl | ui::kShift}, ""},
    };
    // Key and problem are checked apart: a wrong fallback key and a wrong message show up as two
    // failures of the same named case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HotKeyChoice choice = chooseHotKey(c.file);
        EXPECT_EQ(choice.key, c.key);
        EXPECT_EQ(choice.problem, c.problem);
    }
}

// Taken as the system-wide key, these would be taken from every program: the paste's
// own Ctrl+V, the editing keys, and the system's. Keys beside them are free.
TEST(SearchHotKey, TheSystemsAndThePastesKeysAreReserved) {
    namespace keys = ui::keys;
    // The modifiers have to match exactly. Ctrl+V is reserved but Ctrl+Shift+V is free, and one
    // more Shift likewise frees Win+L and Ctrl+Alt+Delete. kF1 + 3 is F4, reserved with Alt and
    // free with Ctrl. The default key closes the list because it is what a refused setting falls
    // back to, so it must not be reserved itself.
    const struct {
        Keystroke key;
        bool reserved;
    } cases[] = {
        {{'V', ui::kCtrl}, true},
        {{'C', ui::kCtrl}, true},
        {{'X', ui::kCtrl}, true},
        {{'A', ui::kCtrl}, true},
        {{'Z', ui::kCtrl}, true},
        {{keys::kF1 + 3, ui::kAlt}, true},  // Alt+F4
        {{keys::kTab, ui::kAlt}, true},
        {{keys::kEscape, ui::kAlt}, true},
        {{keys::kEscape, ui::kCtrl}, true},
        {{'L', ui::kWin}, true},
        {{'D', ui::kWin}, true},
        {{keys::kTab, ui::kWin}, true},
        {{keys::kDelete, ui::kCtrl | ui::kAlt}, true},
        {{'F', 0}, true},  // a key alone, or with Shift alone, is a typed character
        {{keys::kF1 + 4, ui::kShift}, true},
        {{'V', ui::kCtrl | ui::kShift}, false},
        {{'Z', ui::kCtrl | ui::kAlt}, false},
        {{keys::kF1 + 3, ui::kCtrl}, false},
        {{'L', ui::kWin | ui::kShift}, false},
        {{keys::kDelete, ui::kCtrl | ui::kAlt | ui::kShift}, false},
        {kDefaultHotKey, false},
    };
    // The cast has the modifiers printed as a number in the failure message.
    for (const auto& c : cases) {
        EXPECT_EQ(isReservedHotKey(c.key), c.reserved)
            << c.key.key << " with modifiers " << int(c.key.modifiers);
    }
}

class HotKeyRegistration : public ::testing::Test {
protected:
    // The status line belongs to this form, so the form must be loaded before anything registers a
    // key and writes there.
    void SetUp() override { ASSERT_TRUE(layer.load(ui::mainWindowForm())); }
    std::string status() {
        return layer.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption);
    }
    ui::HeadlessWindowLayer layer;
};

TEST_F(HotKeyRegistration, HeldByAnotherProgram_NamedInTheStatusLine_NotFatal) {
    // Marks the key as taken before the registration is tried; nullopt then stands for a missing
    // settings file, which leads to this same default key.
    layer.holdHotKeyElsewhere(kDefaultHotKey);
    int pressed = 0;
    registerSearchHotKey(layer, chooseHotKey(std::nullopt), [&] { ++pressed; });
    EXPECT_EQ(status(), cp936("热键 Ctrl+Alt+Space 已被其他程序占用"));
    // The failed key must not be listed as registered, and the window staying open shows that
    // start-up went on.
    EXPECT_TRUE(layer.hotKeys().empty());
    EXPECT_TRUE(layer.isOpen(names::kMainWindow));
}

TEST_F(HotKeyRegistration, OperatorsKey_HeldElsewhere_IsTheOneNamed) {
    // A key other than the default, so that a message which named the default regardless would
    // fail here.
    const Keystroke ctrlShiftF{'F', ui::kCtrl | ui::kShift};
    layer.holdHotKeyElsewhere(ctrlShiftF);
    registerSearchHotKey(layer, chooseHotKey(std::string("\xe7\x83\xad\xe9\x94\xae=Ctrl+Shift+F")),
                         [] {});
    EXPECT_EQ(status(), cp936("热键 Ctrl+Shift+F 已被其他程序占用"));
}

// "Ctrl" is a modifier without a key. The choice then carries both a problem and a usable key, and
// registering has to act on both: show the text and still take the default.
TEST_F(HotKeyRegistration, InvalidSetting_DefaultRegistered_StatusSaysSo) {
    int pressed = 0;
    registerSearchHotKey(layer, chooseHotKey(std::string("\xe7\x83\xad\xe9\x94\xae=Ctrl")),
                         [&] { ++pressed; });
    EXPECT_EQ(status(), cp936("热键设置无效：Ctrl，使用 Ctrl+Alt+Space"));
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{kDefaultHotKey});
    // Shows that the callback was passed on with the fallback key, and that one press runs it
    // once.
    layer.pressHotKey(kDefaultHotKey);
    EXPECT_EQ(pressed, 1);
}

// A key changed by the operator: what the status line said of the old key goes once the
// new one is registered; what it says of a paste stays.
TEST_F(HotKeyRegistration, Change_ClearsOnlyWhatWasSaidOfTheKey) {
    const Keystroke altQ{'Q', ui::kAlt};
    // In the first two cases start-up itself writes the message, a held key in one and an unusable
    // setting in the other, and the change must empty the line. In the third the text comes from a
    // paste and must survive the same change.
    const struct {
        const char* what;
        std::optional<std::string> file;
        bool defaultHeld;
        std::string statusBefore;  // written after start-up; empty: as start-up left it
        std::string statusAfter;
    } cases[] = {
        {"the key was held", std::nullopt, true, "", ""},
        {"the setting named no key", std::string("\xe7\x83\xad\xe9\x94\xae=Ctrl"), false, "", ""},
        {"a paste's message", std::nullopt, false, cp936("剪贴板被占用"), cp936("剪贴板被占用")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Hides the fixture's layer on purpose: each case needs its own, or keys and status text
        // from the case before would still be there.
        ui::HeadlessWindowLayer layer;
        ASSERT_TRUE(layer.load(ui::mainWindowForm()));
        if (c.defaultHeld) layer.holdHotKeyElsewhere(kDefaultHotKey);
        int pressed = 0;
        SearchHotKey hotKey(layer, [&] { ++pressed; });
        hotKey.start(chooseHotKey(c.file));
        // Written after start(), as a paste's message would be, so that the line no longer holds
        // anything about the key when the change comes.
        if (!c.statusBefore.empty())
            layer.set(names::kMainWindow, names::kPasteStatus, ui::Property::Caption,
                      c.statusBefore);
        EXPECT_TRUE(hotKey.change(altQ));
        EXPECT_EQ(layer.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption),
                  c.statusAfter);
        EXPECT_EQ(hotKey.registered(), altQ);
        // The list holds the new key alone. Where start-up had registered the default, this shows
        // that the change released it.
        EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{altQ});
        layer.pressHotKey(altQ);
        EXPECT_EQ(pressed, 1);
    }
}

// The same key again registers nothing twice; one held at start-up is tried again.
TEST_F(HotKeyRegistration, Change_ToTheSameKey) {
    SearchHotKey hotKey(layer, [] {});
    hotKey.start(chooseHotKey(std::nullopt));
    // The key is already registered here, so the change succeeds and the list below still has one
    // entry, not two.
    EXPECT_TRUE(hotKey.change(kDefaultHotKey));
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{kDefaultHotKey});

    ui::HeadlessWindowLayer held;
    ASSERT_TRUE(held.load(ui::mainWindowForm()));
    held.holdHotKeyElsewhere(kDefaultHotKey);
    SearchHotKey again(held, [] {});
    again.start(chooseHotKey(std::nullopt));
    // After a failed start no key counts as registered, though one was chosen. That difference is
    // what lets the next call try the same key again and not take it for done.
    EXPECT_EQ(again.registered(), std::nullopt);
    // The other program still holds the key, so the new try fails too, and the status line must go
    // on naming it.
    EXPECT_FALSE(again.change(kDefaultHotKey));
    EXPECT_EQ(held.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption),
              cp936("热键 Ctrl+Alt+Space 已被其他程序占用"));
}

}  // namespace
}  // namespace veskaro::settings
