// The shared reply table that goes away and comes back: the offline copy kept after each
// whole fill, shown read-only while the table cannot be had, and the table tried again at
// 刷新 and every half minute. The table's files go through a connection that a test drops
// (ShareFiles.h); the copy lives in the operator's directory on the same disk.
#include <algorithm>
#include <optional>

#include "PastingClient.h"
#include "ReplyFixture.h"
#include "replies/copy/ReplyCopy.h"

namespace veskaro::replies::testing {
namespace {

using platform::FileError;
using platform::SimCall;
using platform::SimRepeat;

constexpr const char* kUserDir = "/user";
const platform::LocalTime kFirstFillAt{2026, 12, 17, 4, 14, 5};

std::string awayText() { return cp936("共享回复离线：只读副本 12月17日 14:05"); }

// Veskaro started anew on the same disk and operator's directory: a registry, a window
// and components of its own, through the creation handler's open.
struct Restart {
    explicit Restart(platform::SimDisk& disk) : files(disk), registry(files, clock) {
        EXPECT_TRUE(layer.load(ui::mainWindowForm()));
        replies.bindEvents(layer);
        replies.keepUses("/run", std::string(kUserDir));
        replies.share.openAtStart();
    }
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (int32_t r = 0; r < replies.list.shownRows(); ++r)
            out.push_back(replies.list.row(r).body);
        return out;
    }
    std::string redLine() {
        return layer.text(ui::names::kMainWindow, ui::names::kPasteStatus, ui::Property::Caption);
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : layer.messageBoxes()) out.push_back(box.text);
        return out;
    }

    platform::SimFileSystem files;
    platform::SimClock clock;
    tables::TableRegistry registry;
    ui::HeadlessWindowLayer layer;
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    Replies replies{layer, registry, desktop, clipboard, clock, files, {}, runAtOnce};
};

// Two replies in the shared table, a client that pastes (PastingClient.h), and
// Veskaro started on them: the list filled and its copy kept.
class ReplyShareTest : public ReplyFixture {
protected:
    ReplyShareTest() {
        clock.setLocalTime(kFirstFillAt);
        clock.setWallSeconds(1797487500);
        openReplyTableAsOther();
        addAsOther(1, "A", "hello");
        addAsOther(2, "B", "goodbye");
        replies.keepUses("/run", std::string(kUserDir));
        replies.share.openAtStart();
    }

    void addAsOther(double number, const char* category, const char* body) {
        ASSERT_TRUE(other.select("reply"));
        ASSERT_TRUE(other.addRecord(
            {FieldValue::real(number), FieldValue::text(category), FieldValue::text(body)}));
    }
    // The shared folder cannot be reached: every handle of its files is dead and no file
    // of it opens, until back().
    void shareDown() {
        shareFiles.drop();
        disk.fail(SimCall::Open, 1, FileError::HardwareFault, SimRepeat::ForGood);
    }
    void shareBack() { disk.clearFaults(); }
    void refresh() { click(names::kMainWindow, names::kRefreshButton); }
    std::string redLine() {
        return layer.text(names::kMainWindow, names::kPasteStatus, ui::Property::Caption);
    }
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const Row& r : rows()) out.push_back(r.body);
        return out;
    }
    std::vector<std::string> allBoxTexts() {
        std::vector<std::string> out;
        for (const auto& box : layer.messageBoxes()) out.push_back(box.text);
        return out;
    }
    std::optional<ReplyCopy> copyOnDisk() { return readReplyCopy(files, kUserDir); }
    std::vector<std::string> copiedBodies() {
        std::vector<std::string> out;
        if (auto copy = copyOnDisk()) {
            for (const ReplyRow& r : copy->rows) out.push_back(r.body);
        }
        return out;
    }
    void clickRow(int32_t row) {
        selectRow(row);
        layer.raise(names::kMainWindow, names::kReplyList, ui::Event::LeftClick);
        pasting.runSends();
    }
    // The tracker's tick, as the program hands it on (app/Startup.cpp).
    void tickAfter(uint32_t ms) {
        clock.advance(ms);
        replies.share.tick();
    }

    PastingClient pasting{layer, desktop, clipboard, clock, replies.sender};
};

TEST_F(ReplyShareTest,
       AtStart_TheTablesMovedAway_TheCopyShowsWithItsTime_UntilRefreshFindsThemBack) {
    ASSERT_EQ(copiedBodies(), (std::vector<std::string>{"hello", "goodbye"}));
    addAsOther(3, "A", "added meanwhile");
    const auto table = disk.read(replyTablePath());
    const auto memo = disk.read(replyMemoPath());
    ASSERT_TRUE(table && memo);
    ASSERT_TRUE(disk.remove(replyTablePath()));
    ASSERT_TRUE(disk.remove(replyMemoPath()));

    Restart next(disk);
    EXPECT_EQ(next.bodies(), (std::vector<std::string>{"hello", "goodbye"}));
    EXPECT_EQ(next.redLine(), awayText());
    EXPECT_TRUE(next.layer.messageBoxes().empty());
    EXPECT_TRUE(next.replies.list.showsCopy());
    EXPECT_FALSE(next.replies.share.isOpen());

    ASSERT_TRUE(disk.write(replyTablePath(), *table));
    ASSERT_TRUE(disk.write(replyMemoPath(), *memo));
    next.layer.raise(names::kMainWindow, names::kRefreshButton, ui::Event::Clicked);
    EXPECT_EQ(next.bodies(), (std::vector<std::string>{"hello", "goodbye", "added meanwhile"}));
    EXPECT_EQ(next.redLine(), "");
    EXPECT_FALSE(next.replies.list.showsCopy());
    EXPECT_TRUE(next.layer.messageBoxes().empty());
    EXPECT_EQ(copiedBodies(), (std::vector<std::string>{"hello", "goodbye", "added meanwhile"}));
}

TEST_F(ReplyShareTest, AtStart_NoTableAndNoCopy_TheBoxAsEverAndAnEmptyListThatChangesNothing) {
    ASSERT_TRUE(disk.remove(std::string(kUserDir) + "/" + kReplyCopyFileName));
    ASSERT_TRUE(disk.remove(replyTablePath()));
    Restart next(disk);
    EXPECT_EQ(next.boxTexts(), std::vector<std::string>{cp936("打开常用回复数据库失败")});
    EXPECT_EQ(next.redLine(), cp936("共享的常用回复暂时无法打开"));
    EXPECT_TRUE(next.bodies().empty());
    EXPECT_TRUE(next.replies.list.showsCopy());
    next.layer.raise(names::kMainWindow, names::kAddButton, ui::Event::Clicked);
    EXPECT_FALSE(next.layer.isOpen(names::kReplyEditor));
}

// Windows invalidates the handles of a dropped connection; once it is back, the table
// opened anew reads, and the operator sees nothing of it but the rows.
TEST_F(ReplyShareTest, AFillOnDeadHandles_OpensTheTableAnewAndShowsItsRows) {
    addAsOther(3, "A", "added meanwhile");
    shareFiles.drop();
    refresh();
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello", "goodbye", "added meanwhile"}));
    EXPECT_FALSE(replies.list.showsCopy());
    EXPECT_EQ(redLine(), "");
    EXPECT_TRUE(layer.messageBoxes().empty());
    EXPECT_EQ(copiedBodies(), (std::vector<std::string>{"hello", "goodbye", "added meanwhile"}));
}

TEST_F(ReplyShareTest, TheShareDown_TheCopyShowsAndPastes_TriedAgainEveryHalfMinuteUntilItIsBack) {
    addAsOther(3, "A", "added meanwhile");
    shareDown();
    refresh();
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello", "goodbye"}));
    EXPECT_TRUE(replies.list.showsCopy());
    EXPECT_EQ(redLine(), awayText());
    EXPECT_TRUE(layer.messageBoxes().empty());

    clickRow(1);
    EXPECT_EQ(pasting.offered(), std::vector<std::string>{"goodbye"});
    // A paste that landed leaves the red line standing.
    EXPECT_EQ(redLine(), awayText());

    const uint64_t opens = disk.calls(SimCall::Open);
    tickAfter(ReplyShare::kRetryMs - 1000);
    EXPECT_EQ(disk.calls(SimCall::Open), opens);
    tickAfter(1000);
    EXPECT_GT(disk.calls(SimCall::Open), opens);
    EXPECT_TRUE(replies.list.showsCopy());

    shareBack();
    tickAfter(ReplyShare::kRetryMs - 1);
    EXPECT_TRUE(replies.list.showsCopy());
    tickAfter(1);
    EXPECT_FALSE(replies.list.showsCopy());
    EXPECT_EQ(bodies(), (std::vector<std::string>{"hello", "goodbye", "added meanwhile"}));
    EXPECT_EQ(redLine(), "");
    EXPECT_TRUE(layer.messageBoxes().empty());
}

TEST_F(ReplyShareTest, TheCopy_RewrittenOnlyAfterAWholeFillWhoseRowsChanged) {
    const uint64_t made = copyOnDisk()->wallSeconds;
    clock.setWallSeconds(made + 3600);
    clock.setLocalTime({2026, 12, 17, 4, 15, 5});
    disk.resetCalls();
    refresh();
    EXPECT_EQ(disk.calls(SimCall::Replace), 0u);

    addAsOther(3, "A", "added meanwhile");
    layer.pick(names::kMainWindow, names::kCategoryCombo, "A");
    ASSERT_EQ(bodies(), (std::vector<std::string>{"hello", "added meanwhile"}));
    EXPECT_EQ(disk.calls(SimCall::Replace), 0u);
    EXPECT_EQ(copyOnDisk()->wallSeconds, int64_t(made));

    layer.set(names::kMainWindow, names::kCategoryCombo, ui::Property::Text, std::string());
    refresh();
    EXPECT_EQ(disk.calls(SimCall::Replace), 1u);
    const std::optional<ReplyCopy> copy = copyOnDisk();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->wallSeconds, int64_t(made + 3600));
    EXPECT_EQ(copy->madeAt.hour, 15);
    EXPECT_EQ(copiedBodies(), (std::vector<std::string>{"hello", "goodbye", "added meanwhile"}));
    EXPECT_EQ(copy->rows[2].number, 3);
    EXPECT_EQ(copy->rows[2].category, "A");

    shareDown();
    refresh();
    EXPECT_EQ(redLine(), cp936("共享回复离线：只读副本 12月17日 15:05"));
}

// 新增, 编辑, 删除 and the 保存 of an editor opened before the share went: each says why
// and nothing is written anywhere; once the share is back the table is as it was.
TEST_F(ReplyShareTest, OnTheCopy_AddEditDeleteAndSave_AreRefusedAndWriteNothing) {
    click(names::kMainWindow, names::kAddButton);
    ASSERT_TRUE(layer.isOpen(names::kReplyEditor));
    layer.type(names::kReplyEditor, names::kEditorBody, "typed before");
    const auto before = stored();
    shareDown();
    refresh();
    ASSERT_TRUE(replies.list.showsCopy());

    const struct {
        const char* what;
        std::function<void()> act;
    } refusals[] = {
        {"save", [&] { click(names::kReplyEditor, names::kEditorSave); }},
        {"add", [&] { click(names::kMainWindow, names::kAddButton); }},
        {"edit",
         [&] {
             layer.close(names::kReplyEditor);
             selectRow(0);
             layer.choose(names::kMainWindow, names::kEditItem);
         }},
        {"delete",
         [&] {
             selectRow(1);
             layer.choose(names::kMainWindow, names::kDeleteItem);
         }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        const size_t seen = layer.messageBoxes().size();
        disk.resetCalls();
        r.act();
        std::vector<std::string> said = allBoxTexts();
        said.erase(said.begin(), said.begin() + std::ptrdiff_t(seen));
        EXPECT_EQ(said, std::vector<std::string>{cp936("共享的常用回复暂时无法打开，不能修改")});
        for (SimCall call : {SimCall::Write, SimCall::Truncate, SimCall::Replace})
            EXPECT_EQ(disk.calls(call), 0u);
    }
    EXPECT_FALSE(layer.isOpen(names::kReplyEditor));
    shareBack();
    tickAfter(ReplyShare::kRetryMs);
    ASSERT_FALSE(replies.list.showsCopy());
    EXPECT_EQ(stored(), before);
}

// Another process's lock is no share away: the fill keeps its rows and says so, as ever,
// and no copy shows. At start-up it refuses the open, which the half-minute tries make
// good without a word.
TEST_F(ReplyShareTest, ALock_IsNotAway) {
    {
        auto held = holdReplyTableByte(replyRecordByte(1));
        refresh();
        EXPECT_EQ(allBoxTexts(), std::vector<std::string>{cp936("读取常用回复失败")});
        EXPECT_FALSE(replies.list.showsCopy());
        EXPECT_EQ(redLine(), "");
        EXPECT_EQ(bodies(), (std::vector<std::string>{"hello", "goodbye"}));
    }
    auto held = holdReplyTableByte(0);
    Restart next(disk);
    EXPECT_EQ(next.boxTexts(), std::vector<std::string>{cp936("打开常用回复数据库失败")});
    EXPECT_FALSE(next.replies.list.showsCopy());
    EXPECT_TRUE(next.bodies().empty());
    EXPECT_EQ(next.redLine(), "");
    held.reset();
    next.clock.advance(ReplyShare::kRetryMs);
    next.replies.share.tick();
    EXPECT_EQ(next.bodies(), (std::vector<std::string>{"hello", "goodbye"}));
    EXPECT_EQ(next.boxTexts().size(), 1u);
}

TEST_F(ReplyShareTest, OnTheCopy_ThePickFiltersItAndTheDropDownOffersItsCategories) {
    shareDown();
    refresh();
    layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
    EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo),
              (std::vector<std::string>{"", "A", "B"}));
    layer.pick(names::kMainWindow, names::kCategoryCombo, "B");
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "B", "goodbye", 2}}));
    EXPECT_TRUE(replies.list.showsCopy());
}

}  // namespace
}  // namespace veskaro::replies::testing
