#include <gtest/gtest.h>

#include "app/Startup.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/Replies.h"
#include "settings/SearchHotKey.h"
#include "settings/SettingsFile.h"
#include "tables/TableFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::app {
namespace {

using ui::Event;
using ui::HeadlessWindowLayer;
using ui::Key;
using ui::Property;
using ui::ShownMessageBox;
using ui::WindowForm;
namespace names = ui::names;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

class Startup : public ::testing::Test {
protected:
    void makeTable(const char* utf8Name) {
        ASSERT_TRUE(tables::createTable(files, "/run/" + cp936(utf8Name),
                                        {{cp936("用户WXID"), tables::FieldKind::Text, 40},
                                         {cp936("便签"), tables::FieldKind::Memo, 0}}));
    }
    // Through a registry of its own, which closes the table again.
    void addRecords(const char* utf8Name, int count) {
        tables::TableRegistry other{files, clock};
        ASSERT_EQ(other.open("/run/" + cp936(utf8Name), "t"), 1);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(other.addRecord(
                {tables::FieldValue::text("id"), tables::FieldValue::text("text")}));
        }
    }
    CreationSeams recordingSeams() {
        CreationSeams s;
        s.resolveProbe = [this] { steps.push_back("probe"); };
        s.fillReplyList = [this] { steps.push_back("fill"); };
        s.tick = [this] { steps.push_back("tick"); };
        s.endProcess = [this](int code) { exitCodes.push_back(code); };
        return s;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : layer.messageBoxes()) {
            EXPECT_EQ(box.title, cp936("提示"));
            texts.push_back(box.text);
        }
        return texts;
    }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    HeadlessWindowLayer layer;
    std::vector<std::string> steps;
    std::vector<int> exitCodes;
};

TEST_F(Startup, BothTablesMissing_TwoMessageBoxesInOrderAndEveryStepRuns) {
    layer.whileMessageBoxOpen([this](const ShownMessageBox&) { steps.push_back("box"); });
    ASSERT_EQ(runApplication(layer, registry, "/run", recordingSeams()), 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("打开用户备注数据库失败"),
                                                    cp936("打开常用回复数据库失败")}));
    EXPECT_EQ(steps, (std::vector<std::string>{"probe", "box", "box", "tick"}));
    EXPECT_TRUE(layer.isShown(names::kMainWindow));
}

TEST_F(Startup, OnlyNoteTableMissing_OneBoxAndTheListIsFilled) {
    makeTable("常用回复.edb");
    runApplication(layer, registry, "/run", recordingSeams());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("打开用户备注数据库失败")});
    EXPECT_EQ(steps, (std::vector<std::string>{"probe", "fill", "tick"}));
}

TEST_F(Startup, BothTablesThere_NoBoxAndReplyTableIsCurrent) {
    makeTable("用户备注.edb");
    makeTable("常用回复.edb");
    // Told apart by their record counts: one note, two replies.
    addRecords("用户备注.edb", 1);
    addRecords("常用回复.edb", 2);
    runApplication(layer, registry, "/run", recordingSeams());
    EXPECT_TRUE(layer.messageBoxes().empty());
    EXPECT_EQ(registry.recordCount(), 2);  // before any select here
    EXPECT_TRUE(registry.select("mark"));
    EXPECT_TRUE(registry.select("reply"));
    // Opened in that order: the reply table was current after start-up.
    EXPECT_EQ(steps, (std::vector<std::string>{"probe", "fill", "tick"}));
}

TEST_F(Startup, ClosingTheMainWindow_EndsTheProcessWithZero) {
    runApplication(layer, registry, "/run", recordingSeams());
    EXPECT_TRUE(exitCodes.empty());
    layer.pressKey(names::kMainWindow, names::kNoteBox, Key::Escape);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(Startup, AddButton_OpensTheEditorOnceAndOnlyActivatesItAfterwards) {
    runApplication(layer, registry, "/run", recordingSeams());
    layer.raise(names::kMainWindow, names::kAddButton, Event::Clicked);
    ASSERT_TRUE(layer.isOpen(names::kReplyEditor));
    layer.type(names::kReplyEditor, names::kEditorBody, "draft");
    layer.raise(names::kMainWindow, names::kAddButton, Event::Clicked);
    EXPECT_EQ(layer.activations(names::kReplyEditor), 1);
    EXPECT_EQ(
        std::get<std::string>(layer.get(names::kReplyEditor, names::kEditorBody, Property::Text)),
        "draft");
    layer.pressKey(names::kReplyEditor, names::kEditorBody, Key::Escape);
    EXPECT_FALSE(layer.isOpen(names::kReplyEditor));
    EXPECT_TRUE(layer.isOpen(names::kMainWindow));
    EXPECT_TRUE(exitCodes.empty());
}

// A back end whose windows cannot be made.
// Notes whether the main window was open when the settings file was read.
class SettingsReads final : public test_support::ForwardingFileSystem {
public:
    SettingsReads(platform::FileSystem& inner, ui::WindowLayer& layer)
        : ForwardingFileSystem(inner), layer_(layer) {}
    std::unique_ptr<platform::File> openForReading(std::string_view path,
                                                   platform::FileError& error) override {
        if (path.ends_with(settings::kSettingsFileName))
            windowOpenWhenRead.push_back(layer_.isOpen(names::kMainWindow));
        return ForwardingFileSystem::openForReading(path, error);
    }
    std::vector<bool> windowOpenWhenRead;

private:
    ui::WindowLayer& layer_;
};

// The settings file in the operator's directory is read once the main window is open,
// and its key registered for it.
TEST_F(Startup, SystemWideKey_FromTheSettingsFile_RegisteredOnceTheWindowIsOpen) {
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    const std::string file = "\xe7\x83\xad\xe9\x94\xae=Ctrl+Shift+F\r\n";
    ASSERT_TRUE(
        disk.write("/appdata/Veskaro.ini", platform::SimDisk::Bytes(file.begin(), file.end())));
    SettingsReads watched{files, layer};
    replies::Replies replies(layer, registry, desktop, clipboard, clock, watched, {});
    CreationSeams seams = recordingSeams();
    seams.userDirectory = [] { return std::optional<std::string>("/appdata"); };
    runApplication(layer, registry, "/run", seams, {nullptr, &replies});
    ASSERT_FALSE(watched.windowOpenWhenRead.empty());
    const bool windowOpenWhenRead = watched.windowOpenWhenRead.front();
    EXPECT_TRUE(windowOpenWhenRead);
    const ui::Keystroke ctrlShiftF{'F', ui::kCtrl | ui::kShift};
    EXPECT_EQ(layer.hotKeys(), std::vector<ui::Keystroke>{ctrlShiftF});
    // Without a settings file: the default key.
    HeadlessWindowLayer other;
    replies::Replies otherReplies(other, registry, desktop, clipboard, clock, files, {});
    runApplication(other, registry, "/run", recordingSeams(), {nullptr, &otherReplies});
    EXPECT_EQ(other.hotKeys(), std::vector<ui::Keystroke>{settings::kDefaultHotKey});
}

// The replies' use counts are read from the operator's directory before the list's
// first fill, so that the first search is ordered by them.
TEST_F(Startup, UseCounts_ReadFromTheUserDirectoryBeforeTheFirstFill) {
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    makeTable("用户备注.edb");
    makeTable("常用回复.edb");
    replies::Replies replies(layer, registry, desktop, clipboard, clock, files, {});
    CreationSeams seams = recordingSeams();
    seams.userDirectory = [this]() -> std::optional<std::string> {
        steps.push_back("user directory");
        return std::string("/appdata");
    };
    runApplication(layer, registry, "/run", seams, {nullptr, &replies});
    EXPECT_EQ(steps, (std::vector<std::string>{"user directory", "probe", "fill", "tick"}));
}

// With the replies, the creation handler's open of the reply table is theirs, and the
// timer's tick tries a missing one again every half minute besides the tracker's: made
// meanwhile, it fills the list without a restart and the red line goes.
TEST_F(Startup, WithTheReplies_TheTickTriesAMissingReplyTableAgain) {
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    replies::Replies replies(layer, registry, desktop, clipboard, clock, files, {},
                             [](std::function<void()> job) {
                                 job();
                                 return true;
                             });
    CreationSeams seams = recordingSeams();
    seams.fillReplyList = nullptr;
    runApplication(layer, registry, "/run", seams, {nullptr, &replies});
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("打开用户备注数据库失败"),
                                                    cp936("打开常用回复数据库失败")}));
    const auto redLine = [this] {
        return layer.text(names::kMainWindow, names::kPasteStatus, Property::Caption);
    };
    EXPECT_EQ(redLine(), cp936("共享的常用回复暂时无法打开"));
    ASSERT_TRUE(tables::createTable(files, "/run/" + cp936("常用回复.edb"),
                                    {{cp936("编号"), tables::FieldKind::Double, 8},
                                     {cp936("分类"), tables::FieldKind::Memo, 0},
                                     {cp936("正文"), tables::FieldKind::Memo, 0}}));
    {
        tables::TableRegistry other{files, clock};
        ASSERT_EQ(other.open("/run/" + cp936("常用回复.edb"), "reply"), 1);
        ASSERT_TRUE(other.addRecord({tables::FieldValue::real(1), tables::FieldValue::text("A"),
                                     tables::FieldValue::text("hello")}));
    }
    steps.clear();
    clock.advance(replies::ReplyShare::kRetryMs);
    layer.raise(names::kMainWindow, names::kTimer, Event::Periodic);
    EXPECT_EQ(steps, std::vector<std::string>{"tick"});
    ASSERT_EQ(layer.rowCount(names::kMainWindow, names::kReplyList), 1);
    EXPECT_EQ(layer.cell(names::kMainWindow, names::kReplyList, 0, 2), "hello");
    EXPECT_EQ(redLine(), "");
}

class UnbuildableLayer final : public HeadlessWindowLayer {
public:
    bool load(const WindowForm&) override { return false; }
    void messageBox(std::string_view text, std::string_view title) override {
        boxes.emplace_back(text, title);
    }
    int run() override { return 7; }
    std::vector<std::pair<std::string, std::string>> boxes;
};

TEST_F(Startup, MainWindowCannotBeBuilt_SaysSoAndExitCodeMinusOneAndNoStepRuns) {
    UnbuildableLayer broken;
    EXPECT_EQ(runApplication(broken, registry, "/run", recordingSeams()), -1);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(broken.boxes, (std::vector<std::pair<std::string, std::string>>{
                                {cp936("创建主窗口失败"), cp936("提示")}}));
}

}  // namespace
}  // namespace veskaro::app
