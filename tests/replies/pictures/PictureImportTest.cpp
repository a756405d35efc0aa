#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/Cp936.h"
#include "platform/PathText.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/pictures/PictureImport.h"

namespace veskaro::replies {
namespace {

using platform::FileError;
using platform::SimDisk;
using Outcome = PictureImport::Outcome;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

SimDisk::Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The simulated disk: the folder beside the table, and pictures told by their first bytes.
class PictureImportTest : public ::testing::Test {
protected:
    std::string inFolder(const std::string& name) const { return folder + "/" + name; }
    PictureImport importFile(const std::string& chosen) {
        return importPicture(files, folder, chosen, [this](std::string_view path) {
            checked.emplace_back(path);
            const auto bytes = disk.read(path);
            return bytes && bytes->size() >= 3 &&
                   std::string(bytes->begin(), bytes->begin() + 3) == "PIC";
        });
    }
    // Neither a scratch file nor a picture of these names is left in the folder.
    bool folderHoldsNone(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            if (disk.exists(inFolder(name))) return false;
        }
        for (int n = 1; n <= 3; ++n) {
            if (disk.exists(inFolder("~copy-" + std::to_string(n) + ".tmp"))) return false;
        }
        return true;
    }

    SimDisk disk;
    platform::SimFileSystem files{disk};
    const std::string folder = "/run/" + cp936("图片");
    std::vector<std::string> checked;
};

// A chosen file and the names taken in the folder before; the copy's name.
struct NamingCase {
    const char* label;
    std::string chosen;  // path text
    std::vector<const char*> taken;
    const char* expected;
};

std::vector<NamingCase> namingCases() {
    const std::string home = "/home/op/";
    return {
        {"free_name", home + cp936("收款码.png"), {}, "收款码.png"},
        {"taken_name_gets_2", home + cp936("收款码.png"), {"收款码.png"}, "收款码 (2).png"},
        {"2_taken_gets_3",
         home + cp936("收款码.png"),
         {"收款码.png", "收款码 (2).png"},
         "收款码 (3).png"},
        {"no_extension", home + "qr", {"qr"}, "qr (2)"},
        {"dots_before_the_extension", home + "a.b.jpg", {"a.b.jpg"}, "a.b (2).jpg"},
        {"not_in_cp936",
         *platform::pathTextFromUtf16(u"/home/op/\uc0ac\uc9c4.png"),
         {},
         "图片.png"},
        {"braces", home + "a{b}.png", {}, "图片.png"},
        {"braces_with_the_safe_name_taken", home + "a}.gif", {"图片.gif"}, "图片 (2).gif"},
        {"braces_in_the_extension", home + "a.{b}", {}, "图片"},
    };
}

class PictureNaming : public PictureImportTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(PictureNaming, CopiesUnderAFreeName_KeepingWhatWasThere) {
    const NamingCase& c = GetParam();
    const std::string bytes = std::string("PIC ") + c.label;
    ASSERT_TRUE(disk.write(c.chosen, bytesOf(bytes)));
    for (const char* name : c.taken) ASSERT_TRUE(disk.write(inFolder(cp936(name)), bytesOf("OLD")));

    const PictureImport got = importFile(c.chosen);
    EXPECT_EQ(got.outcome, Outcome::Copied);
    EXPECT_EQ(got.name, cp936(c.expected));
    EXPECT_EQ(disk.read(inFolder(cp936(c.expected))), bytesOf(bytes));
    for (const char* name : c.taken) EXPECT_EQ(disk.read(inFolder(cp936(name))), bytesOf("OLD"));
    EXPECT_EQ(disk.read(c.chosen), bytesOf(bytes));
    EXPECT_TRUE(folderHoldsNone({}));
}

INSTANTIATE_TEST_SUITE_P(Names, PictureNaming, ::testing::ValuesIn(namingCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PictureImportTest, AFileInTheFolder_KeepsItsOwnName_AndIsNotCopied) {
    const std::string inside = inFolder(cp936("收款码.png"));
    ASSERT_TRUE(disk.write(inside, bytesOf("PIC")));
    const PictureImport got = importFile(folder + "/./" + cp936("收款码.png"));
    EXPECT_EQ(got.outcome, Outcome::InFolder);
    EXPECT_EQ(got.name, cp936("收款码.png"));
    EXPECT_FALSE(disk.exists(inFolder(cp936("收款码 (2).png"))));
    EXPECT_EQ(disk.calls(platform::SimCall::Write), 0u);
}

// In the folder but under a name no token carries: copied to one that is.
TEST_F(PictureImportTest, AFileInTheFolderWithBraces_IsCopiedToASafeName) {
    ASSERT_TRUE(disk.write(inFolder("{x}.png"), bytesOf("PIC")));
    const PictureImport got = importFile(inFolder("{x}.png"));
    EXPECT_EQ(got.outcome, Outcome::Copied);
    EXPECT_EQ(got.name, cp936("图片.png"));
    EXPECT_TRUE(disk.exists(inFolder("{x}.png")));
}

TEST_F(PictureImportTest, AFileThatIsNoPicture_IsRefused_AndNothingIsWritten) {
    ASSERT_TRUE(disk.write("/home/op/notes.png", bytesOf("TXT not a picture")));
    const PictureImport got = importFile("/home/op/notes.png");
    EXPECT_EQ(got.outcome, Outcome::NotPicture);
    EXPECT_EQ(checked, std::vector<std::string>{"/home/op/notes.png"});
    EXPECT_TRUE(folderHoldsNone({"notes.png"}));
    EXPECT_EQ(disk.calls(platform::SimCall::Write), 0u);
}

// Bigger than one chunk, so that the disk fills in the middle of the copy.
TEST_F(PictureImportTest, ACopyThatFailsMidway_LeavesNothingBehind_AndSaysWhy) {
    const std::string big = "PIC" + std::string(200 * 1024, 'x');
    ASSERT_TRUE(disk.write("/home/op/big.png", bytesOf(big)));
    disk.fillAfter(100 * 1024);
    const PictureImport got = importFile("/home/op/big.png");
    EXPECT_EQ(got.outcome, Outcome::CopyFailed);
    EXPECT_EQ(got.error, FileError::DiskFull);
    EXPECT_GT(disk.calls(platform::SimCall::Write), 1u);
    EXPECT_TRUE(folderHoldsNone({"big.png"}));
}

TEST_F(PictureImportTest, ARenameThatFails_LeavesNoScratchFile) {
    ASSERT_TRUE(disk.write("/home/op/a.png", bytesOf("PIC")));
    disk.fail(platform::SimCall::Replace, 1, FileError::AccessDenied);
    const PictureImport got = importFile("/home/op/a.png");
    EXPECT_EQ(got.outcome, Outcome::CopyFailed);
    EXPECT_EQ(got.error, FileError::AccessDenied);
    EXPECT_TRUE(folderHoldsNone({"a.png"}));
}

TEST_F(PictureImportTest, AReadThatFails_LeavesNothingBehind) {
    ASSERT_TRUE(disk.write("/home/op/a.png", bytesOf("PIC")));
    disk.fail(platform::SimCall::Read, 1, FileError::HardwareFault);
    const PictureImport got = importFile("/home/op/a.png");
    EXPECT_EQ(got.outcome, Outcome::ReadFailed);
    EXPECT_EQ(got.error, FileError::HardwareFault);
    EXPECT_TRUE(folderHoldsNone({"a.png"}));
}

// Another editor's copy under way holds the first scratch name: this one takes the next
// and leaves that one alone.
TEST_F(PictureImportTest, AScratchNameInUse_IsLeftToItsCopy) {
    ASSERT_TRUE(disk.write(inFolder("~copy-1.tmp"), bytesOf("other copy")));
    ASSERT_TRUE(disk.write("/home/op/a.png", bytesOf("PIC a")));
    const PictureImport got = importFile("/home/op/a.png");
    EXPECT_EQ(got.outcome, Outcome::Copied);
    EXPECT_EQ(disk.read(inFolder("a.png")), bytesOf("PIC a"));
    EXPECT_EQ(disk.read(inFolder("~copy-1.tmp")), bytesOf("other copy"));
    EXPECT_FALSE(disk.exists(inFolder("~copy-2.tmp")));
}

TEST(PictureNames, NumberedName_PutsTheNumberBeforeTheLastExtension) {
    const std::vector<std::tuple<const char*, int, const char*>> cases = {
        {"a.png", 1, "a.png"},     {"a.png", 2, "a (2).png"}, {"a.tar.gz", 12, "a.tar (12).gz"},
        {"noext", 3, "noext (3)"}, {".png", 2, ".png (2)"},
    };
    for (const auto& [name, n, expected] : cases)
        EXPECT_EQ(numberedName(name, n), expected) << name;
}

TEST(PictureNames, TokenCarries_OnlyPlainNamesWithoutBraces) {
    EXPECT_TRUE(tokenCarries(cp936("收款码 (2).png")));
    for (const char* name : {"a{.png", "a}.png", "a|b.png", "..png", "dir/a.png", "a:b.png", ""})
        EXPECT_FALSE(tokenCarries(name)) << name;
}

}  // namespace
}  // namespace veskaro::replies
