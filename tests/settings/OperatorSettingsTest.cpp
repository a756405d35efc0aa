/*
 * Runs the reading, building and saving of the operator's name (客服) and hot key (热键) over tables
 * of file contents. Parsing takes raw bytes in UTF-8, UTF-16 or GBK and gives the settings.
 * Building takes the old bytes and the new settings and gives the whole new file, which the tests
 * compare byte for byte and then feed back through the parser. The saving tests put both steps on
 * a simulated disk, where a save that returns false must leave the file's bytes unchanged.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Cp936.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "settings/OperatorSettings.h"
#include "settings/SettingsFile.h"

namespace veskaro::settings {
namespace {

// The UTF-8 byte order mark. It is a plain pointer, so a case that adds a literal to it wraps it
// in std::string first; two pointers cannot be added.
constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kDir = "/sim/appdata";
// Saving is given kDir alone and picks the file name itself, so this path must stay equal to the
// one it writes, or the tests would look at a file that is not there.
constexpr const char* kFile = "/sim/appdata/Veskaro.ini";

// The result is dereferenced unchecked: pass text whose characters all exist in code page 936. An
// emoji, for one, has no place there.
std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

// Puts the byte order mark first, then each 16-bit unit in the wanted byte order: 0x5BA2 becomes
// A2 5B, or 5B A2 when big-endian. Units are not checked for pairing, which lets a case build a
// file with a lone surrogate.
std::string utf16File(const std::u16string& text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string repeated(const char* text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Keeps two states of the hot key apart: left out, it is nullopt and stands for no line in the
// file; an empty string stands for a line with nothing after its equals sign. The name has no such
// difference, so an empty name means none.
OperatorSettings settings(std::string name, std::optional<std::string> hotKey = std::nullopt) {
    return {std::move(name), std::move(hotKey)};
}

// Each case compares the whole struct, so it also shows that no other line was taken for a
// setting. Where a literal holds a NUL byte its length is passed along ("a\0b\n" is 4 bytes),
// since std::string would otherwise stop at the NUL and the case would lose the rest of its line.
TEST(OperatorSettings, ParseWhateverTheEditorSavedItAs) {
    const struct {
        const char* what;
        std::string file;
        OperatorSettings parsed;
    } cases[] = {
        {"empty", "", settings("")},
        {"other lines only", "[Veskaro]\r\n其他=1\r\n", settings("")},
        {"UTF-8", "客服=小王\n热键=Ctrl+Shift+F\n", settings("小王", "Ctrl+Shift+F")},
        {"UTF-8 with BOM, CRLF, spaces", std::string(kBom) + "[x]\r\n  客服 = 小 王 \r\n",
         settings("小 王")},
        {"UTF-16", utf16File(u"\u5ba2\u670d=\u5c0f\u738b\r\n"), settings("小王")},
        {"UTF-16, big-endian", utf16File(u"\u70ed\u952e=Alt+Q\r\n", true), settings("", "Alt+Q")},
        {"GBK", cp936("客服=小王\r\n热键=Alt+F9\r\n"), settings("小王", "Alt+F9")},
        {"an emoji in UTF-8", "客服=小王😀\n", settings("小王😀")},
        {"the first line counts", "客服=甲\n客服=乙\n热键=Alt+Q\n热键=Alt+W\n",
         settings("甲", "Alt+Q")},
        {"an empty name is none", "客服=\n", settings("")},
        {"an empty hot key is a line", "热键=\n", settings("", "")},
        {"a longer name is another setting", "客服名=x\n客服x=y\n", settings("")},
        {"no line end at the end", "热键=Alt+Q", settings("", "Alt+Q")},
        // Damaged files: what can be read of them still counts.
        {"not UTF-8, so GBK, with a pair GBK lacks", "\x81\x20\n" + cp936("客服=小王\n"),
         settings("小王")},
        {"NUL bytes on another line", std::string("a\0b\n", 4) + "客服=小王\n", settings("小王")},
        {"UTF-16 with a byte left over", utf16File(u"\u5ba2\u670d=\u5c0f\u738b\n") + "\x41",
         settings("小王")},
        {"UTF-16 with a lone surrogate", utf16File(u"\xd800x\n\u5ba2\u670d=\u5c0f\u738b\n\xdc00"),
         settings("小王")},
        {"a byte order mark alone", "\xFF\xFE", settings("")},
    };
    // The trace names the case in a failure, and EXPECT lets the remaining cases run after one has
    // failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseOperatorSettings(c.file), c.parsed);
    }
}

// A line that is no UTF-8 in a UTF-8 file is that line's matter alone: it is read as GBK
// (a line `echo 热键=… >> Veskaro.ini` appended in a Chinese console), or as UTF-8 cut short
// when only its last character is, and every other line stays UTF-8. A file without a
// byte order mark is UTF-8 when as many of its lines beyond ASCII are UTF-8 as are not.
TEST(OperatorSettings, ParseLineByLine_ALineThatIsNoUtf8CostsOnlyItself) {
    // The mark takes the first 3 bytes, so substr(3) gives the same line without it. The tie case
    // is built that way: with no mark, two GBK lines stand against two UTF-8 lines, and 2 to 2
    // still counts as a UTF-8 file.
    const std::string utf8 = std::string(kBom) + "客服=小王\r\n";
    // 王 takes 3 bytes in UTF-8. Dropping 1 or 2 of the 13 bytes here leaves part of it behind, and
    // both remains must read as a single replacement character (EF BF BD), with 小 before it
    // intact.
    const std::string cut = "客服=小王";
    const struct {
        const char* what;
        std::string file;
        OperatorSettings parsed;
    } cases[] = {
        {"a GBK line after a UTF-8 file", utf8 + cp936("热键=Alt+F9\r\n"),
         settings("小王", "Alt+F9")},
        {"GBK lines on both sides, as many as UTF-8 ones",
         cp936("其他=是\r\n") + utf8.substr(3) + "备注=是\r\n" + cp936("热键=Alt+F9"),
         settings("小王", "Alt+F9")},
        {"a GBK line in a UTF-8 file without a BOM",
         "热键=Alt+Q\n" + cp936("其他=是\n") + "客服=小王\n", settings("小王", "Alt+Q")},
        {"a last character cut short", "热键=Alt+Q\r\n" + cut.substr(0, cut.size() - 1),
         settings("小\xEF\xBF\xBD", "Alt+Q")},
        {"cut short, with a BOM", std::string(kBom) + cut.substr(0, cut.size() - 2),
         settings("小\xEF\xBF\xBD")},
        {"a byte no GBK has either", utf8 + "x=\xff\r\n热键=Alt+Q\r\n", settings("小王", "Alt+Q")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseOperatorSettings(c.file), c.parsed);
    }
}

// A setting's new line takes the place of its first old line, later lines of the same setting are
// dropped, and a setting without a line is added at the end, the name before the hot key. In a
// value, CR and LF become a space each and the outer spaces go: " 小\r\n王 " is written with two
// spaces in the middle. One expected text is split after the mark because \xBF followed by the
// letter a would be read as one longer hex escape.
TEST(OperatorSettings, WrittenAsUtf8WithBomAndCrlf_OtherLinesKept) {
    const struct {
        const char* what;
        std::optional<std::string> old;
        OperatorSettings settings;
        std::string file;
    } cases[] = {
        {"no file, nothing set", std::nullopt, settings(""), kBom},
        {"no file", std::nullopt, settings("小王", "Alt+Q"),
         "\xEF\xBB\xBF客服=小王\r\n热键=Alt+Q\r\n"},
        {"other lines kept, the new one last", "[Veskaro]\n其他=1\n\n;注释\n热键=Alt+Q",
         settings("小王", "Alt+Q"),
         "\xEF\xBB\xBF[Veskaro]\r\n其他=1\r\n\r\n;注释\r\n热键=Alt+Q\r\n客服=小王\r\n"},
        {"replaced where it was", "a\r\n 客服 = 旧\r\nb\r\n", settings("新"),
         "\xEF\xBB\xBF"
         "a\r\n客服=新\r\nb\r\n"},
        {"later lines of a setting go", "客服=甲\n热键=Alt+Q\n客服=乙\n热键=Alt+W\n",
         settings("丙", "Alt+E"), "\xEF\xBB\xBF客服=丙\r\n热键=Alt+E\r\n"},
        {"an empty name has no line", "客服=甲\nx\n", settings(""), "\xEF\xBB\xBFx\r\n"},
        {"no hot key, no line", "热键=Alt+Q\nx\n", settings(""), "\xEF\xBB\xBFx\r\n"},
        {"an empty hot key keeps its line", "热键=Alt+Q\n", settings("", ""),
         "\xEF\xBB\xBF热键=\r\n"},
        {"GBK becomes UTF-8", cp936("其他=是\r\n客服=甲\r\n"), settings("乙"),
         "\xEF\xBB\xBF其他=是\r\n客服=乙\r\n"},
        {"UTF-16 becomes UTF-8", utf16File(u"\u5176\u4ed6=1\r\n"), settings("乙"),
         "\xEF\xBB\xBF其他=1\r\n客服=乙\r\n"},
        {"a BOM is not doubled", "\xEF\xBB\xBFx\r\n", settings(""), "\xEF\xBB\xBFx\r\n"},
        {"line breaks and spaces in a value", std::nullopt, settings(" 小\r\n王 "),
         "\xEF\xBB\xBF客服=小  王\r\n"},
        {"no UTF-8 in a value", std::nullopt, settings("a\xff"),
         "\xEF\xBB\xBF客服=a\xEF\xBF\xBD\r\n"},
        // A line read on its own is written back as what it said, never as mojibake.
        {"a GBK line in a UTF-8 file becomes its text in UTF-8",
         "\xEF\xBB\xBF客服=旧\r\n" + cp936("其他=是\r\n"), settings("新"),
         "\xEF\xBB\xBF客服=新\r\n其他=是\r\n"},
        {"a GBK key line appended to a UTF-8 file",
         "\xEF\xBB\xBF客服=旧\r\n" + cp936("热键=Alt+F9\r\n"), settings("旧", "Alt+F9"),
         "\xEF\xBB\xBF客服=旧\r\n热键=Alt+F9\r\n"},
        {"a line cut short keeps its bytes", "其他=是\r\n备注=小\xe7\x8e", settings("新"),
         "\xEF\xBB\xBF其他=是\r\n备注=小\xe7\x8e\r\n客服=新\r\n"},
        {"a line no encoding reads keeps its bytes", "\xEF\xBB\xBF客服=旧\r\nz=\xff\x81\r\n",
         settings("新"), "\xEF\xBB\xBF客服=新\r\nz=\xff\x81\r\n"},
        // "x=小" in GBK happens to be UTF-8 too (x=С): in a GBK file it is GBK.
        {"a GBK file's line that is UTF-8 by chance", cp936("x=小\r\n客服=甲\r\n其他=是\r\n"),
         settings("乙"), "\xEF\xBB\xBFx=小\r\n客服=乙\r\n其他=是\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // nullopt as the old content means there is no file, and the result is then the mark plus
        // the lines that are set, if there are any.
        const std::string file = operatorSettingsFile(c.old, c.settings);
        EXPECT_EQ(file, c.file);
        // Written again with what it says, it stays as it is.
        EXPECT_EQ(operatorSettingsFile(file, parseOperatorSettings(file)), file);
    }
}

// The settings given are the complete new state, so what they leave out must vanish from the old
// file: 小王 without a hot key, written over a file holding 热键=Alt+Q, has to read back with no hot
// key at all.
TEST(OperatorSettings, WhatIsWrittenIsWhatIsRead) {
    // "a=b" and "Alt+=" hold an equals sign themselves, so a line must be split at its first one.
    // The emoji has no GBK form and comes back whole only because the file is written as UTF-8.
    for (const OperatorSettings& s : {settings("小王"), settings("", "Ctrl+Shift+F"),
                                      settings("Tom 陈😀", ""), settings("a=b", "Alt+=")}) {
        SCOPED_TRACE(s.operatorName);
        // Each of the four settings meets three pasts: no file, a GBK file whose last line has no
        // line end, and a UTF-8 file with the hot key above the name.
        for (const std::optional<std::string>& old :
             {std::optional<std::string>(), std::optional<std::string>(cp936("客服=旧\r\n其他=1")),
              std::optional<std::string>("\xEF\xBB\xBF热键=Alt+Q\n客服=x\n")}) {
            EXPECT_EQ(parseOperatorSettings(operatorSettingsFile(old, s)), s);
        }
    }
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty disk.
class SaveOperatorSettings : public ::testing::Test {
protected:
    // A missing file reads as "(none)", which keeps it apart from a file that exists and is empty.
    std::string file() const {
        auto bytes = disk.read(kFile);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
    }
    // A failed ASSERT here leaves this helper alone; the test that called it runs on.
    void put(const std::string& bytes) {
        ASSERT_TRUE(disk.write(kFile, platform::SimDisk::Bytes(bytes.begin(), bytes.end())));
    }
    // Must stay above files, which is constructed from it: members are built in the order they are
    // declared.
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
};

// A file that is not there is no read error: the save starts from nothing and succeeds, unlike the
// failing read further down.
TEST_F(SaveOperatorSettings, AMissingFileIsMade) {
    ASSERT_TRUE(saveOperatorSettings(files, kDir, settings("小王")));
    EXPECT_EQ(file(), "\xEF\xBB\xBF客服=小王\r\n");
}

TEST_F(SaveOperatorSettings, AnEditorsFileKeepsItsOtherLines) {
    put(cp936("热键=Alt+Q\r\n其他=1\r\n"));
    // Alt+Q is passed again although the file has it already, as a hot key left out would remove
    // its line. Given again, the line keeps its place at the top and the name goes to the end.
    ASSERT_TRUE(saveOperatorSettings(files, kDir, settings("小王", "Alt+Q")));
    EXPECT_EQ(file(), "\xEF\xBB\xBF热键=Alt+Q\r\n其他=1\r\n客服=小王\r\n");
}

// Its lines could not be kept: the file stays as it was.
TEST_F(SaveOperatorSettings, AFileThatCannotBeReadOrKeptIsLeftAlone) {
    // The huge case is a single byte over the limit, so it tests the boundary itself.
    const struct {
        const char* what;
        std::string bytes;
        bool failRead;
    } cases[] = {
        {"huge", std::string(kLongestSettingsFile + 1, 'x'), false},
        {"a read that fails", "其他=1\n", true},
        // 30000 GBK characters in 60000 bytes take 90000 as UTF-8.
        {"GBK that would grow past the longest", repeated("\xb0\xa1" /* 啊 */, 30000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.bytes);
        // Set after put, so that the fault is waiting when the save reads the file.
        if (c.failRead) disk.fail(platform::SimCall::Read, 1, platform::FileError::HardwareFault);
        EXPECT_FALSE(saveOperatorSettings(files, kDir, settings("小王")));
        // Lifts the fault before the comparison and the next case.
        disk.clearFaults();
        // Compared inside EXPECT_TRUE so that a failure prints the size instead of tens of
        // thousands of bytes.
        EXPECT_TRUE(file() == c.bytes) << file().size() << " bytes";
    }
}

}  // namespace
}  // namespace veskaro::settings
