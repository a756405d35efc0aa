// The main window on the headless layer with both tables on a simulated disk, the
// client on a simulated desktop and clipboard, and the reply components bound as the
// program binds them. The registry's files go through a connection that a test can drop
// (ShareFiles.h). A second registry on the same disk plays another process. Reply
// writes run at once on the test's thread, so an action's outcome is there when it
// returns; their waits pass on the simulated clock.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "LockHookFiles.h"
#include "ShareFiles.h"
#include "app/Startup.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/Replies.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::replies::testing {

namespace names = ui::names;
using tables::FieldValue;

inline std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

struct Row {
    std::string position, category, body;
    int32_t value;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Row& r) {
        return os << "{" << r.position << "," << r.category << "," << r.body << "," << r.value
                  << "}";
    }
};

// The ways another process takes away the record that a row was filled from, while the
// row stays: change runs on that process's registry, with the reply table current and
// the row's record its first.
struct RecordTakenAway {
    const char* name;
    void (*change)(tables::TableRegistry& other);
};

inline std::vector<RecordTakenAway> recordsTakenAway() {
    return {
        {"marked_deleted_and_not_purged",
         [](tables::TableRegistry& other) {
             other.goToFirst();
             EXPECT_TRUE(other.deleteRecord());
         }},
        {"deleted_and_its_number_taken_by_a_new_reply",
         [](tables::TableRegistry& other) {
             other.goToFirst();
             EXPECT_TRUE(other.deleteRecord());
             EXPECT_TRUE(other.purgeDeleted());
             EXPECT_TRUE(other.addRecord(
                 {FieldValue::real(1), FieldValue::text("A"), FieldValue::text("new")}));
         }},
        {"renumbered",
         [](tables::TableRegistry& other) {
             other.goToFirst();
             EXPECT_TRUE(other.modifyRecord({FieldValue::real(7), std::nullopt, std::nullopt}));
         }},
    };
}

// The worker starter of the fixtures: a reply write runs at once, on the test's thread.
inline bool runAtOnce(std::function<void()> job) {
    job();
    return true;
}

class ReplyFixture : public ::testing::Test {
protected:
    explicit ReplyFixture(tables::FieldKind numberKind = tables::FieldKind::Double) {
        // As Windows locks bytes: another process's locked byte cannot be read either.
        disk.setMandatoryLocks(true);
        EXPECT_TRUE(tables::createTable(
            files, "/run/" + cp936("常用回复.edb"),
            {{cp936("编号"), numberKind, numberKind == tables::FieldKind::Text ? 10 : 8},
             {cp936("分类"), tables::FieldKind::Memo, 0},
             {cp936("正文"), tables::FieldKind::Memo, 0}}));
        EXPECT_TRUE(tables::createTable(files, "/run/" + cp936("用户备注.edb"),
                                        {{cp936("用户WXID"), tables::FieldKind::Text, 40},
                                         {cp936("便签"), tables::FieldKind::Memo, 0}}));
        EXPECT_TRUE(layer.load(ui::mainWindowForm()));
        replies.bindEvents(layer);
        layer.bind(names::kMainWindow, names::kAddButton, ui::Event::Clicked,
                   [this] { replies.editor.requestAdd(); });
    }

    void openReplyTable() { ASSERT_EQ(registry.open("/run/" + cp936("常用回复.edb"), "reply"), 1); }
    void openNoteTable() { ASSERT_EQ(registry.open("/run/" + cp936("用户备注.edb"), "mark"), 1); }

    void addReply(FieldValue number, const std::string& category, const std::string& body) {
        ASSERT_TRUE(registry.select("reply"));
        ASSERT_TRUE(
            registry.addRecord({number, FieldValue::text(category), FieldValue::text(body)}));
    }
    void addReply(double number, const std::string& category, const std::string& body) {
        addReply(FieldValue::real(number), category, body);
    }
    void removeAllReplies() {
        ASSERT_TRUE(registry.select("reply"));
        for (registry.goToFirst(); !registry.isAfterLast(); registry.skip())
            ASSERT_TRUE(registry.deleteRecord());
        ASSERT_TRUE(registry.purgeDeleted());
    }
    // Every record of "reply" as (编号, 分类, 正文).
    std::vector<std::tuple<double, std::string, std::string>> stored() {
        std::vector<std::tuple<double, std::string, std::string>> out;
        if (!registry.select("reply")) return out;
        for (registry.goToFirst(); !registry.isAfterLast(); registry.skip()) {
            out.emplace_back(registry.readField(cp936("编号")).asNumber(),
                             registry.readField(cp936("分类")).asBytes(),
                             registry.readField(cp936("正文")).asBytes());
        }
        return out;
    }
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (int32_t r = 0; r < layer.rowCount(names::kMainWindow, names::kReplyList); ++r) {
            out.push_back({layer.cell(names::kMainWindow, names::kReplyList, r, 0),
                           layer.cell(names::kMainWindow, names::kReplyList, r, 1),
                           layer.cell(names::kMainWindow, names::kReplyList, r, 2),
                           layer.rowValue(names::kMainWindow, names::kReplyList, r)});
        }
        return out;
    }
    void selectRow(int32_t row) {
        layer.set(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow, row);
    }
    void click(const char* window, const char* control) {
        layer.raise(window, control, ui::Event::Clicked);
    }
    std::string editorText(const char* box) {
        return std::get<std::string>(layer.get(names::kReplyEditor, box, ui::Property::Text));
    }
    // Another process (a second Veskaro, the table tool, a backup) holds one byte of the
    // reply table until the returned file is closed.
    std::unique_ptr<platform::File> holdReplyTableByte(uint64_t offset) {
        auto file =
            platform::holdByteAsAnotherProcess(disk, "/run/" + cp936("常用回复.edb"), offset);
        EXPECT_TRUE(file);
        return file;
    }
    // The lock byte of a stored reply: the first byte of its record.
    uint64_t replyRecordByte(int32_t index) {
        EXPECT_TRUE(registry.select("reply"));
        std::optional<tables::TableInfo> info = registry.describe();
        EXPECT_TRUE(info);
        return tables::format::dataStart(3) +
               uint64_t(index) * uint64_t(info ? info->recordSize : 0);
    }
    // Damage that reading again cannot mend, done to the files on the disk as a crash or
    // a faulty copy leaves it. The memo chain of a stored reply's field (1 分类, 2 正文):
    // its first block says it holds 600 bytes, more than a block has room for.
    void damageChain(int32_t index, size_t field) {
        ASSERT_TRUE(registry.select("reply"));
        std::optional<tables::TableInfo> info = registry.describe();
        ASSERT_TRUE(info);
        std::optional<platform::SimDisk::Bytes> table = disk.read(replyTablePath());
        std::optional<platform::SimDisk::Bytes> memo = disk.read(replyMemoPath());
        ASSERT_TRUE(table && memo);
        const uint64_t at = tables::format::dataStart(3) +
                            uint64_t(index) * uint64_t(info->recordSize) +
                            uint64_t(info->fields[field].offset);
        const int32_t block = tables::format::loadI32(table->data() + at);
        ASSERT_GT(block, 0);
        uint8_t* header = memo->data() + tables::format::blockOffset(block);
        tables::format::BlockHeader h = tables::format::decodeBlockHeader(header);
        h.dataLength = 600;
        tables::format::encodeBlockHeader(h, header);
        ASSERT_TRUE(disk.write(replyMemoPath(), *memo));
    }
    // The last record cut short, as a copy that stopped part-way leaves it.
    void tearLastRecord() {
        std::optional<platform::SimDisk::Bytes> table = disk.read(replyTablePath());
        ASSERT_TRUE(table);
        table->resize(table->size() - 3);
        ASSERT_TRUE(disk.write(replyTablePath(), *table));
    }
    static std::string replyTablePath() { return "/run/" + cp936("常用回复.edb"); }
    static std::string replyMemoPath() { return "/run/" + cp936("常用回复.EDT"); }

    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : layer.messageBoxes()) {
            EXPECT_EQ(box.title, cp936("提示"));
            texts.push_back(box.text);
        }
        return texts;
    }

    // The row keys of the list, in row order.
    std::vector<int32_t> rowKeys() {
        std::vector<int32_t> out;
        for (int32_t r = 0; r < layer.rowCount(names::kMainWindow, names::kReplyList); ++r)
            out.push_back(layer.rowKey(names::kMainWindow, names::kReplyList, r));
        return out;
    }
    // Every stored serial of "reply", marked ones (negative) too.
    std::vector<int32_t> storedSerials() {
        std::vector<int32_t> out;
        if (!registry.select("reply")) return out;
        for (registry.goToFirst(); !registry.isAfterLast(); registry.skip())
            out.push_back(registry.readSerial().value_or(0));
        return out;
    }
    // The other process opens the reply table.
    void openReplyTableAsOther() {
        ASSERT_EQ(other.open("/run/" + cp936("常用回复.edb"), "reply"), 1);
    }
    int32_t recordCount() {
        EXPECT_TRUE(registry.select("reply"));
        return registry.recordCount();
    }
    bool saveDisabled() {
        return layer.flag(names::kReplyEditor, names::kEditorSave, ui::Property::Disabled);
    }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    LockHookFiles hookedFiles{files};
    ShareFiles shareFiles{hookedFiles};
    platform::SimClock clock;
    tables::TableRegistry registry{shareFiles, clock};
    platform::SimFileSystem otherFiles{disk};
    platform::SimClock otherClock;
    tables::TableRegistry other{otherFiles, otherClock};
    ui::HeadlessWindowLayer layer;
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    std::vector<int> exitCodes;
    Replies replies{layer,
                    registry,
                    desktop,
                    clipboard,
                    clock,
                    files,
                    [this](int code) { exitCodes.push_back(code); },
                    runAtOnce};
};

}  // namespace veskaro::replies::testing
