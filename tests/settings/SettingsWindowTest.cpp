#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "settings/SearchHotKey.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsWindow.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::settings {
namespace {

namespace names = ui::names;
using ui::Keystroke;
using ui::Property;

constexpr const char* kDir = "/sim/appdata";
constexpr const char* kFile = "/sim/appdata/Veskaro.ini";
const Keystroke kCtrlShiftF{'F', ui::kCtrl | ui::kShift};

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layer.load(ui::mainWindowForm()));
        window.keepIn(kDir);
        window.bindEvents();
    }
    // As at start-up: the key the file chooses is registered.
    void startWith(const std::optional<std::string>& file) {
        if (file) put(*file);
        hotKey.start(chooseHotKey(file));
    }
    void put(const std::string& bytes) {
        ASSERT_TRUE(disk.write(kFile, platform::SimDisk::Bytes(bytes.begin(), bytes.end())));
    }
    std::optional<std::string> file() const {
        auto bytes = disk.read(kFile);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    void open() { layer.choose(names::kMainWindow, names::kSettingsItem); }
    std::string box(const char* name) {
        return layer.text(names::kSettingsWindow, name, Property::Text);
    }
    void fill(const std::string& name, const std::string& key) {
        layer.set(names::kSettingsWindow, names::kSettingsName, Property::Text, name);
        layer.set(names::kSettingsWindow, names::kSettingsHotKey, Property::Text, key);
    }
    std::string status() {
        return layer.text(names::kSettingsWindow, names::kSettingsStatus, Property::Caption);
    }
    std::string mainStatus() {
        return layer.text(names::kMainWindow, names::kPasteStatus, Property::Caption);
    }

    ui::HeadlessWindowLayer layer;
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    int summoned = 0;
    SearchHotKey hotKey{layer, [this] { ++summoned; }};
    SettingsWindow window{layer, files, hotKey};
};

// The system menu's 设置… opens one window over the main one; chosen again, the open one
// comes to the front with what was typed in it.
TEST_F(SettingsWindowTest, OpenedFromTheSystemMenu_OnceAtATime) {
    startWith(std::nullopt);
    EXPECT_FALSE(layer.isOpen(names::kSettingsWindow));
    open();
    ASSERT_TRUE(layer.isOpen(names::kSettingsWindow));
    EXPECT_EQ(ui::settingsForm().owner, names::kMainWindow);
    layer.set(names::kSettingsWindow, names::kSettingsName, Property::Text, std::string("x"));
    const int before = layer.activations(names::kSettingsWindow);
    open();
    EXPECT_EQ(layer.activations(names::kSettingsWindow), before + 1);
    EXPECT_EQ(box(names::kSettingsName), "x");
}

TEST_F(SettingsWindowTest, Prefill_TheFilesNameAndKey) {
    const struct {
        const char* what;
        std::optional<std::string> file;
        std::string name, key, status;
    } cases[] = {
        {"no file", std::nullopt, "", "Ctrl+Alt+Space", ""},
        {"both set", "\xEF\xBB\xBF客服=小王\r\n热键=ctrl + shift + f\r\n", cp936("小王"),
         "Ctrl+Shift+F", ""},
        {"GBK, no key", cp936("客服=小王\r\n"), cp936("小王"), "Ctrl+Alt+Space", ""},
        {"a key that names none shows the one used", "热键=Shift+F\n", "", "Ctrl+Alt+Space", ""},
        {"too long to be ours", std::string(kLongestSettingsFile + 1, 'x'), "", "Ctrl+Alt+Space",
         cp936("无法读取 Veskaro.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        disk.remove(kFile);
        if (c.file) put(*c.file);
        open();
        EXPECT_EQ(box(names::kSettingsName), c.name);
        EXPECT_EQ(box(names::kSettingsHotKey), c.key);
        EXPECT_EQ(status(), c.status);
        layer.close(names::kSettingsWindow);
    }
}

// 保存 with what the operator typed: the file, whether the window stays, what it says and
// which key is registered afterwards. Startup registered Ctrl+Alt+Space from a file with
// a name and another line.
TEST(SettingsWindowSave, WritesChecksAndApplies) {
    const std::string before = "\xEF\xBB\xBF客服=旧\r\n其他=1\r\n";
    const struct {
        const char* what;
        std::string name, key;  // UTF-8, as typed
        std::optional<Keystroke> heldElsewhere;
        bool writeFails;
        std::string fileAfter;  // UTF-8; empty: the file as it was
        bool staysOpen;
        std::string status, mainStatus;
        std::vector<Keystroke> registered;
    } cases[] = {
        {"a new name",
         "小王",
         "Ctrl+Alt+Space",
         {},
         false,
         "\xEF\xBB\xBF客服=小王\r\n其他=1\r\n热键=Ctrl+Alt+Space\r\n",
         false,
         "",
         "",
         {kDefaultHotKey}},
        {"an empty name takes its line out",
         "",
         "Ctrl+Alt+Space",
         {},
         false,
         "\xEF\xBB\xBF其他=1\r\n热键=Ctrl+Alt+Space\r\n",
         false,
         "",
         "",
         {kDefaultHotKey}},
        {"a new key, written as it is read, takes the old one's place",
         "旧",
         " ctrl + shift + f ",
         {},
         false,
         "\xEF\xBB\xBF客服=旧\r\n其他=1\r\n热键=Ctrl+Shift+F\r\n",
         false,
         "",
         "",
         {kCtrlShiftF}},
        {"an empty key is the default, without a line",
         "旧",
         "  ",
         {},
         false,
         "\xEF\xBB\xBF客服=旧\r\n其他=1\r\n",
         false,
         "",
         "",
         {kDefaultHotKey}},
        {"a key that names none is refused, nothing written",
         "小王",
         "Shift+F",
         {},
         false,
         "",
         true,
         "热键无效：Shift+F（例如 Ctrl+Shift+F）",
         "",
         {kDefaultHotKey}},
        {"a key another program holds is named, the setting saved",
         "旧",
         "Ctrl+Shift+F",
         kCtrlShiftF,
         false,
         "\xEF\xBB\xBF客服=旧\r\n其他=1\r\n热键=Ctrl+Shift+F\r\n",
         false,
         "",
         "热键 Ctrl+Shift+F 已被其他程序占用",
         {}},
        {"a write that fails keeps the window and the old key",
         "小王",
         "Ctrl+Shift+F",
         {},
         true,
         "",
         true,
         "保存失败：Veskaro.ini 未改动",
         "",
         {kDefaultHotKey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::HeadlessWindowLayer layer;
        ASSERT_TRUE(layer.load(ui::mainWindowForm()));
        platform::SimDisk disk;
        platform::SimFileSystem files{disk};
        ASSERT_TRUE(disk.write(kFile, platform::SimDisk::Bytes(before.begin(), before.end())));
        SearchHotKey hotKey{layer, [] {}};
        hotKey.start(chooseHotKey(before));
        SettingsWindow window{layer, files, hotKey};
        window.keepIn(kDir);
        window.bindEvents();
        if (c.heldElsewhere) layer.holdHotKeyElsewhere(*c.heldElsewhere);
        if (c.writeFails) {
            disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
                      platform::SimRepeat::ForGood);
        }
        layer.choose(names::kMainWindow, names::kSettingsItem);
        const std::string name = cp936(c.name.c_str()), key = cp936(c.key.c_str());
        layer.set(names::kSettingsWindow, names::kSettingsName, Property::Text, name);
        layer.set(names::kSettingsWindow, names::kSettingsHotKey, Property::Text, key);
        layer.raise(names::kSettingsWindow, names::kSettingsSave, ui::Event::Clicked);

        const auto bytes = disk.read(kFile);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
                  c.fileAfter.empty() ? before : c.fileAfter);
        ASSERT_EQ(layer.isOpen(names::kSettingsWindow), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(layer.text(names::kSettingsWindow, names::kSettingsStatus, Property::Caption),
                      cp936(c.status.c_str()));
            // Nothing typed is lost.
            EXPECT_EQ(layer.text(names::kSettingsWindow, names::kSettingsName, Property::Text),
                      name);
            EXPECT_EQ(layer.text(names::kSettingsWindow, names::kSettingsHotKey, Property::Text),
                      key);
        }
        EXPECT_EQ(layer.text(names::kMainWindow, names::kPasteStatus, Property::Caption),
                  cp936(c.mainStatus.c_str()));
        EXPECT_EQ(layer.hotKeys(), c.registered);
    }
}

// A key the system or the paste itself takes is refused as a key that names none is:
// the window stays with what was typed, nothing is written, the old key stays. A key
// beside one of them (another modifier with it) is no such key.
TEST_F(SettingsWindowTest, AKeyOfTheSystemOrThePaste_IsRefused) {
    const std::string before = "\xEF\xBB\xBF客服=旧\r\n";
    const char* const kTakes = "（系统或粘贴要用此键）";
    const char* const kNamesNone = "（例如 Ctrl+Shift+F）";
    const struct {
        const char* key;
        const char* says;  // nullptr: saved
    } cases[] = {
        {"Ctrl+V", kTakes},
        {"ctrl + c", kTakes},
        {"Ctrl+X", kTakes},
        {"Ctrl+A", kTakes},
        {"Ctrl+Z", kTakes},
        {"Alt+F4", kTakes},
        {"Win+L", kTakes},
        {"Win+D", kTakes},
        {"Alt+Tab", kNamesNone},
        {"Alt+Esc", kNamesNone},
        {"Ctrl+Esc", kNamesNone},
        {"Win+Tab", kNamesNone},
        {"Ctrl+Alt+Del", kNamesNone},
        {"V", kNamesNone},
        {"F5", kNamesNone},
        {"Shift+F4", kNamesNone},
        {"Ctrl+Shift+V", nullptr},
        {"Ctrl+Alt+Z", nullptr},
        {"Alt+F5", nullptr},
        {"Win+Shift+L", nullptr},
    };
    startWith(before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        put(before);
        const std::vector<Keystroke> keysBefore = layer.hotKeys();
        open();
        fill(cp936("新"), c.key);
        layer.raise(names::kSettingsWindow, names::kSettingsSave, ui::Event::Clicked);
        if (!c.says) {
            EXPECT_FALSE(layer.isOpen(names::kSettingsWindow));
            EXPECT_NE(file(), before);
            continue;
        }
        ASSERT_TRUE(layer.isOpen(names::kSettingsWindow));
        EXPECT_EQ(status(), cp936("热键无效：") + c.key + cp936(c.says));
        EXPECT_EQ(box(names::kSettingsHotKey), c.key);
        EXPECT_EQ(file(), before);
        EXPECT_EQ(layer.hotKeys(), keysBefore);
        layer.close(names::kSettingsWindow);
    }
}

// The key saved is the one that calls the search box up from then on.
TEST_F(SettingsWindowTest, TheNewKeyCallsTheBoxUp_TheOldOneNoLonger) {
    startWith(std::nullopt);
    open();
    fill("", "Alt+F9");
    layer.raise(names::kSettingsWindow, names::kSettingsSave, ui::Event::Clicked);
    layer.pressHotKey(kDefaultHotKey);
    EXPECT_EQ(summoned, 0);
    layer.pressHotKey(Keystroke{ui::keys::kF1 + 8, ui::kAlt});
    EXPECT_EQ(summoned, 1);
}

// Enter in either box saves as 保存 does; 取消, Esc and the close box write nothing.
TEST_F(SettingsWindowTest, EnterSaves_TheOtherWaysOutWriteNothing) {
    const std::string before = "\xEF\xBB\xBF客服=旧\r\n";
    const struct {
        const char* what;
        std::function<void(ui::HeadlessWindowLayer&)> leave;
        bool saved;
    } cases[] = {
        {"Enter in the name box",
         [](auto& l) { l.pressKey(names::kSettingsWindow, names::kSettingsName, ui::Key::Enter); },
         true},
        {"Enter in the key box",
         [](auto& l) {
             l.pressKey(names::kSettingsWindow, names::kSettingsHotKey, ui::Key::Enter);
         },
         true},
        {"取消",
         [](auto& l) {
             l.raise(names::kSettingsWindow, names::kSettingsCancel, ui::Event::Clicked);
         },
         false},
        {"Esc",
         [](auto& l) { l.pressKey(names::kSettingsWindow, names::kSettingsName, ui::Key::Escape); },
         false},
        {"the close box", [](auto& l) { l.close(names::kSettingsWindow); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(before);
        open();
        fill(cp936("新"), "Alt+Q");
        c.leave(layer);
        EXPECT_FALSE(layer.isOpen(names::kSettingsWindow));
        EXPECT_EQ(file(), c.saved ? "\xEF\xBB\xBF客服=新\r\n热键=Alt+Q\r\n" : before);
    }
}

// A UTF-8 file with a GBK line appended from a console: the window shows the name and
// the key, and 保存 writes every line back as what it said.
TEST_F(SettingsWindowTest, AGbkLineAppendedToAUtf8File_CostsNothing) {
    startWith("\xEF\xBB\xBF客服=小王\r\n备注=早班\r\n" + cp936("热键=Alt+F9\r\n"));
    const Keystroke altF9{ui::keys::kF1 + 8, ui::kAlt};
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{altF9});
    open();
    EXPECT_EQ(box(names::kSettingsName), cp936("小王"));
    EXPECT_EQ(box(names::kSettingsHotKey), "Alt+F9");
    layer.raise(names::kSettingsWindow, names::kSettingsSave, ui::Event::Clicked);
    EXPECT_EQ(file(), "\xEF\xBB\xBF客服=小王\r\n备注=早班\r\n热键=Alt+F9\r\n");
}

// A name the box showed with ? in place of what CP936 lacks stays whole unless the
// operator changed it.
TEST_F(SettingsWindowTest, ANameTheBoxCannotHold_KeptUnlessChanged) {
    startWith("客服=Tom😀\n");
    open();
    fill(box(names::kSettingsName), "Alt+Q");
    layer.pressKey(names::kSettingsWindow, names::kSettingsHotKey, ui::Key::Enter);
    EXPECT_EQ(file(), "\xEF\xBB\xBF客服=Tom😀\r\n热键=Alt+Q\r\n");
    open();
    fill("Tom", "Alt+Q");
    layer.pressKey(names::kSettingsWindow, names::kSettingsHotKey, ui::Key::Enter);
    EXPECT_EQ(file(), "\xEF\xBB\xBF客服=Tom\r\n热键=Alt+Q\r\n");
}

// Without the operator's directory nothing can be kept: the window says so and stays.
TEST_F(SettingsWindowTest, NoDirectory_NothingSaved_WindowStays) {
    window.keepIn(std::nullopt);
    startWith(std::nullopt);
    open();
    fill(cp936("小王"), "Alt+Q");
    layer.raise(names::kSettingsWindow, names::kSettingsSave, ui::Event::Clicked);
    EXPECT_TRUE(layer.isOpen(names::kSettingsWindow));
    EXPECT_EQ(status(), cp936("保存失败：Veskaro.ini 未改动"));
    EXPECT_EQ(layer.hotKeys(), std::vector<Keystroke>{kDefaultHotKey});
}

}  // namespace
}  // namespace veskaro::settings
