// The system menu's 导入回复…, 导出回复… and 备份数据… on the headless layer: the dialogs
// answered by the test, the files on the simulated disk, the work run at once.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "tables/LockProtocol.h"
#include "tables/TableFiles.h"

namespace veskaro::replies::testing {
namespace {

using Stored = std::vector<std::tuple<double, std::string, std::string>>;
using Kind = ui::ShownFileDialog::Kind;

// The UTF-8 byte order mark: the import test puts it before its text, and the export must begin
// with it.
const std::string kBom = "\xEF\xBB\xBF";

platform::SimDisk::Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Answers every file dialog from the answer member and records what was asked. The callback reads
// answer when the dialog is shown, so a test may set or change it at any time before choosing the
// menu item; an empty answer is a cancelled dialog.
class DataMenuTest : public ReplyFixture {
protected:
    DataMenuTest() {
        replies.data.keepDataIn("/run");
        layer.answerFileDialogs(
            [this](const ui::ShownFileDialog& dialog) -> std::optional<std::string> {
                dialogs.push_back(dialog);
                return answer;
            });
    }
    void choose(const char* item) { layer.choose(names::kMainWindow, item); }

    std::optional<std::string> answer;
    std::vector<ui::ShownFileDialog> dialogs;
};

TEST_F(DataMenuTest, Import_AddsTheFilesNewReplies_SaysHowManyItSkipped_AndRefillsTheList) {
    openReplyTable();
    addReply(1, "A", "one");
    // The list is filled with one row before the import, so the two rows found at the end can only
    // come from a refill.
    replies.list.fill();
    // The first data row repeats the stored reply and is the one skipped. The second has a comma,
    // doubled quotes and a line end inside its quoted body, all of which must reach the record,
    // with each doubled quote read as one.
    ASSERT_TRUE(
        disk.write("/in/replies.csv",
                   bytesOf(kBom + "分类,正文\r\nA,one\r\n售后,\"退货，\"\"七天\"\"\r\n内\"\r\n")));
    answer = "/in/replies.csv";

    choose(names::kImportRepliesItem);

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, Kind::Open);
    EXPECT_EQ(dialogs[0].window, names::kMainWindow);
    EXPECT_EQ(dialogs[0].filter.patterns, "*.csv");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("已导入 1 条，跳过 1 条")});
    EXPECT_EQ(stored(),
              (Stored{{1, "A", "one"}, {2, cp936("售后"), cp936("退货，\"七天\"\r\n内")}}));
    EXPECT_EQ(rows().size(), 2u);
}

// A file that is no reply file adds nothing, and the box names its first bad row as the
// spreadsheet numbers it, and the text line, as edbtool names them.
TEST_F(DataMenuTest, Import_ABadFile_NamesItsFirstBadRowAsTheSpreadsheetDoes_AndAddsNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* box;
    };
    const Case cases[] = {
        {"three fields after a body of three lines", "分类,正文\r\na,\"1\r\n2\r\n3\"\r\nc,d,e\r\n",
         "CSV 第 3 行（文本第 5 行）：应有 2 列，实有 3 列"},
        {"wrong header", "类别,正文\r\na,b\r\n",
         "CSV 第 1 行（文本第 1 行）：第一行须为 分类,正文"},
        {"unterminated quote", "分类,正文\r\na,b\r\nc,\"never\r\nclosed\r\n",
         "CSV 第 3 行（文本第 3 行）：引号没有配对"},
        {"text that GBK cannot hold", "分类,正文\na,\"x\ny\"\nb,😀\n",
         "CSV 第 3 行（文本第 4 行）：有 GBK 无法表示的文字"},
    };
    openReplyTable();
    addReply(1, "A", "one");
    answer = "/in/bad.csv";
    // boxTexts() returns all boxes shown so far, so the expected list grows by one with each case.
    std::vector<std::string> boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(disk.write("/in/bad.csv", bytesOf(c.bytes)));
        choose(names::kImportRepliesItem);
        boxes.push_back(cp936(c.box));
        EXPECT_EQ(boxTexts(), boxes);
        // Three of the cases have a good row before the bad one; that row must not be stored
        // either.
        EXPECT_EQ(stored(), (Stored{{1, "A", "one"}}));
    }
    // A file that cannot be read, and a dialog cancelled.
    answer = "/in/missing.csv";
    choose(names::kImportRepliesItem);
    ASSERT_EQ(boxTexts().size(), boxes.size() + 1);
    EXPECT_EQ(boxTexts().back(),
              cp936("无法读取 ") + "/in/missing.csv" + cp936("：指定文件未找到"));
    // Cancelling shows no box, so the count stays where the missing file left it.
    answer.reset();
    choose(names::kImportRepliesItem);
    EXPECT_EQ(boxTexts().size(), boxes.size() + 1);
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}}));
}

TEST_F(DataMenuTest, Export_WritesTheRepliesAsCsvInUtf8WithABom_AsTheTableToolDoes) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, cp936("售后"), cp936("退货，\"七天\"\r\n内"));
    addReply(3, "gone", "deleted");
    // Takes out the reply just added: it must be missing from the file and from the count of 2 in
    // the box.
    ASSERT_TRUE(registry.deleteRecord());
    // The target already holds 500 bytes, more than the export writes. The exact comparison below
    // fails if any of them remain after the new text.
    ASSERT_TRUE(disk.write("/out/replies.csv", bytesOf(std::string(500, 'x'))));
    answer = "/out/replies.csv";

    choose(names::kExportRepliesItem);

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, Kind::Save);
    EXPECT_EQ(dialogs[0].defaultName, cp936("常用回复.csv"));
    EXPECT_EQ(dialogs[0].filter.patterns, "*.csv");
    EXPECT_EQ(disk.read("/out/replies.csv"),
              bytesOf(kBom + "分类,正文\r\nA,one\r\n售后,\"退货，\"\"七天\"\"\r\n内\"\r\n"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("已导出 2 条回复到 /out/replies.csv")});
}

// The data beside the program: both tables, the notes' versions and the pictures.
class DataMenuBackupTest : public DataMenuTest {
protected:
    DataMenuBackupTest() {
        // The backup folder is named from this time: the date, then 15 and 43 as 1543, which kName
        // spells out.
        clock.setLocalTime({2027, 1, 4, 1, 15, 43});
        answer = "/backup";
    }
    // Fills /run with both tables and one record in each; the flags add the table of the notes'
    // versions and two pictures, one of them in a subfolder to show that the copy descends.
    void fillData(bool history, bool pictures) {
        openReplyTable();
        openNoteTable();
        addReply(1, "A", std::string(900, 'a'));
        ASSERT_TRUE(registry.select("mark"));
        ASSERT_TRUE(registry.addRecord({FieldValue::text("wxid_1"), FieldValue::text("note")}));
        if (history) {
            ASSERT_TRUE(tables::createTable(files, "/run/" + cp936("用户备注历史.edb"),
                                            tables::schema::historyFields()));
        }
        if (pictures) {
            ASSERT_TRUE(disk.write("/run/" + cp936("图片") + "/a.png", bytesOf("png-a")));
            ASSERT_TRUE(disk.write("/run/" + cp936("图片") + "/old/b.png", bytesOf("png-bb")));
        }
    }
    // Names what lies directly in the chosen folder; a listing that fails gives an empty list, the
    // same as an empty folder.
    std::vector<std::string> backupFolder() {
        platform::FileError error{};
        std::vector<std::string> names;
        if (auto entries = files.listDirectory("/backup", error)) {
            for (const auto& entry : *entries) names.push_back(entry.name);
        }
        return names;
    }
    const std::string kName = cp936("Veskaro备份 2027-01-04 1543");
};

TEST_F(DataMenuBackupTest, CopiesTheTablesTheNotesVersionsAndThePictures_ByteForByte) {
    fillData(true, true);

    choose(names::kBackupItem);

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, Kind::Folder);
    EXPECT_EQ(backupFolder(), std::vector<std::string>{kName});
    const std::string into = "/backup/" + kName + "/";
    std::string box = cp936("已备份到 ") + "/backup/" + kName + cp936("：");
    for (const char* utf8 :
         {"常用回复.edb", "常用回复.EDT", "用户备注.edb", "用户备注.EDT", "用户备注历史.edb",
          "用户备注历史.EDT", "图片/a.png", "图片/old/b.png"}) {
        SCOPED_TRACE(utf8);
        const std::string name = cp936(utf8);
        std::optional<platform::SimDisk::Bytes> original = disk.read("/run/" + name);
        ASSERT_TRUE(original);
        EXPECT_EQ(disk.read(into + name), original);
        std::string shown = name;
        // The box shows paths with backslashes, as in 图片\a.png with 5 bytes. Replacing byte by
        // byte cannot split a character, since the second byte of a CP936 pair is never below 0x40
        // and '/' is 0x2F.
        std::replace(shown.begin(), shown.end(), '/', '\\');
        box += "\n" + shown + "  " + std::to_string(original->size()) + cp936(" 字节");
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{box});
    // The tables are still the program's: nothing of them is left locked.
    EXPECT_FALSE(disk.isLocked(replyTablePath(), 0, tables::locking::kWholeFile.end));
}

// Without the notes' versions and the pictures, the tables alone; a second backup in the
// same minute takes the next name.
TEST_F(DataMenuBackupTest, WithoutVersionsOrPictures_CopiesTheTables_ASecondTakesTheNextName) {
    fillData(false, false);

    choose(names::kBackupItem);
    choose(names::kBackupItem);

    EXPECT_EQ(backupFolder(), (std::vector<std::string>{kName, kName + " (2)"}));
    platform::FileError error{};
    auto entries = files.listDirectory("/backup/" + kName + " (2)", error);
    ASSERT_TRUE(entries);
    // Two tables of two files each, .edb and .EDT.
    EXPECT_EQ(entries->size(), 4u);
    ASSERT_EQ(boxTexts().size(), 2u);
    // rfind with position 0 matches only at the start, so this is a prefix test; the list of files
    // after the name is left unchecked.
    EXPECT_EQ(boxTexts()[1].rfind(cp936("已备份到 ") + "/backup/" + kName + " (2)", 0), 0u);
}

// Another process's lock on a table, held past the wait: the operator is told to try
// again, and no folder is left that could pass for a backup.
TEST_F(DataMenuBackupTest, ATableAnotherProcessKeepsLocked_TellsToTryAgain_LeavingNoFolder) {
    fillData(true, true);
    // The lock lasts as long as this handle, so it spans the whole first backup and ends at the
    // reset below.
    std::unique_ptr<platform::File> held =
        platform::holdByteAsAnotherProcess(disk, "/run/" + cp936("用户备注.edb"), 16);
    ASSERT_TRUE(held);

    choose(names::kBackupItem);

    // The wait runs on the simulated clock: at least 5000 ms must have been slept before giving
    // up.
    EXPECT_GE(clock.totalSleptMs(), 5000u);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"/run/" +
                                       cp936("用户备注.edb 正被另一程序使用，未能备份，请稍后再试，"
                                             "没有留下不完整的备份")});
    EXPECT_TRUE(backupFolder().empty());

    held.reset();
    choose(names::kBackupItem);
    // The retry gets the plain name without " (2)", which it could not if the failed attempt had
    // left its folder behind.
    EXPECT_EQ(backupFolder(), std::vector<std::string>{kName});
}

// A copy that fails part-way leaves nothing behind either.
TEST_F(DataMenuBackupTest, ACopyThatFails_LeavesNoFolder_AndSaysWhy) {
    fillData(true, true);
    // Set after the data is in place, so it is the backup that runs into the full disk and not the
    // setup.
    disk.fillAfter(2000);

    choose(names::kBackupItem);

    EXPECT_TRUE(backupFolder().empty());
    ASSERT_EQ(boxTexts().size(), 1u);
    // Only the start of the message is fixed here; the full text is printed when the check fails.
    EXPECT_EQ(boxTexts()[0].rfind(cp936("备份失败："), 0), 0u) << boxTexts()[0];
}

}  // namespace
}  // namespace veskaro::replies::testing
