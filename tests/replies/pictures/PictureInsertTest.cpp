#include <optional>
#include <string>
#include <vector>

#include "ReplyFixture.h"

namespace veskaro::replies::testing {
namespace {

// The editor open for a new reply; pictures are the files whose bytes start with PIC,
// and the file dialog answers with chosen (nullopt: the operator cancels).
class PictureInsertWindow : public ReplyFixture {
protected:
    PictureInsertWindow() {
        replies.keepPicturesIn(folder, [this](std::string_view path) {
            const auto bytes = disk.read(path);
            if (!bytes || bytes->size() < 3 ||
                std::string(bytes->begin(), bytes->begin() + 3) != "PIC")
                return std::optional<platform::ClipboardPicture>();
            return std::optional<platform::ClipboardPicture>(
                platform::ClipboardPicture{1, 1, "", ""});
        });
        layer.answerFileDialogs([this](const ui::ShownFileDialog&) { return chosen; });
        openReplyTable();
        click(names::kMainWindow, names::kAddButton);
    }
    void writeFile(const std::string& path, const std::string& text) {
        ASSERT_TRUE(disk.write(path, platform::SimDisk::Bytes(text.begin(), text.end())));
    }
    std::optional<std::string> fileText(const std::string& path) {
        const auto bytes = disk.read(path);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    void setBody(const std::string& text, size_t start, size_t end) {
        layer.set(names::kReplyEditor, names::kEditorBody, ui::Property::Text, text);
        layer.select(names::kReplyEditor, names::kEditorBody, start, end);
    }
    void insertPicture() { click(names::kReplyEditor, names::kEditorInsertPicture); }

    const std::string folder = "/run/" + cp936("图片");
    std::optional<std::string> chosen;
};

TEST_F(PictureInsertWindow, TheChosenPictureIsCopied_AndItsTokenGoesInAtTheCaret) {
    chosen = "/home/op/" + cp936("收款码.png");
    writeFile(*chosen, "PIC qr");
    setBody(cp936("请扫码付款谢谢"), 5, 5);
    insertPicture();

    const std::vector<ui::ShownFileDialog> dialogs = layer.fileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].window, names::kReplyEditor);
    EXPECT_EQ(dialogs[0].filter.label, cp936("图片 (*.png;*.jpg;*.jpeg;*.bmp;*.gif)"));
    EXPECT_EQ(dialogs[0].filter.patterns, "*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    const std::string token = cp936("{图片:收款码.png}");
    EXPECT_EQ(editorText(names::kEditorBody), cp936("请扫码付款") + token + cp936("谢谢"));
    EXPECT_EQ(fileText(folder + "/" + cp936("收款码.png")), "PIC qr");
    const size_t after = 5 + platform::cp936CharacterCount(token);  // 图片 is two characters
    EXPECT_EQ(layer.selection(names::kReplyEditor, names::kEditorBody),
              std::make_pair(after, after));
    EXPECT_EQ(layer.focused(),
              std::make_pair(std::string(names::kReplyEditor), std::string(names::kEditorBody)));
    EXPECT_TRUE(boxTexts().empty());

    // The reply saves with its token as typed text would.
    click(names::kReplyEditor, names::kEditorSave);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(std::get<2>(stored()[0]), cp936("请扫码付款") + token + cp936("谢谢"));
}

// The same name again: the second copy is numbered, and replaces the selected text.
TEST_F(PictureInsertWindow, ASecondInsertOfTheSameName_IsNumbered_AndReplacesTheSelection) {
    chosen = "/home/op/" + cp936("收款码.png");
    writeFile(*chosen, "PIC one");
    setBody("", 0, 0);
    insertPicture();
    writeFile(*chosen, "PIC two");
    setBody(cp936("前面XX后面"), 2, 4);
    insertPicture();
    EXPECT_EQ(editorText(names::kEditorBody), cp936("前面{图片:收款码 (2).png}后面"));
    EXPECT_EQ(fileText(folder + "/" + cp936("收款码.png")), "PIC one");
    EXPECT_EQ(fileText(folder + "/" + cp936("收款码 (2).png")), "PIC two");
}

TEST_F(PictureInsertWindow, ACancelledDialog_ChangesNothing) {
    setBody(cp936("正文"), 1, 1);
    insertPicture();
    EXPECT_EQ(layer.fileDialogs().size(), 1u);
    EXPECT_EQ(editorText(names::kEditorBody), cp936("正文"));
    EXPECT_TRUE(boxTexts().empty());
}

// What the operator is told when no token goes in; the body stays as it was.
TEST_F(PictureInsertWindow, AFileThatCannotBeInserted_IsSaid_AndTheBodyStays) {
    struct Case {
        const char* label;
        const char* bytes;
        bool fillDisk;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not_a_picture", "TXT", false,
         "这个文件不是能读出的图片（PNG、JPEG、BMP 或 GIF），没有插入。"},
        {"disk_full", "PIC big", true, "图片没有复制到“图片”文件夹，没有插入：磁盘已满"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        chosen = std::string("/home/op/") + c.label + ".png";
        writeFile(*chosen, c.bytes);
        if (c.fillDisk) disk.fillAfter(2);
        setBody(cp936("正文"), 1, 1);
        const size_t boxesBefore = boxTexts().size();
        insertPicture();
        disk.clearFaults();
        const std::vector<std::string> boxes = boxTexts();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back(), cp936(c.message));
        EXPECT_EQ(editorText(names::kEditorBody), cp936("正文"));
        EXPECT_FALSE(disk.exists(folder + "/" + c.label + ".png"));
    }
}

}  // namespace
}  // namespace veskaro::replies::testing
