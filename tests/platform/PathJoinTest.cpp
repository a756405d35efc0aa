/*
 * Runs pathInDirectory over a table of directory texts and compares each joined path byte for
 * byte. The join gets a stub file system whose isSeparator alone gives a real answer; every call
 * that would reach a disk fails with NotFound, so the results rest on the text and the separators.
 */
#include <gtest/gtest.h>

#include "platform/PathJoin.h"

namespace veskaro::platform {
namespace {

// Only the separators matter here: '\\' and '/', as on Windows.
class WindowsSeparators final : public FileSystem {
public:
    std::unique_ptr<File> openExisting(std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return nullptr;
    }
    std::unique_ptr<File> openForReading(std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return nullptr;
    }
    std::unique_ptr<File> createNew(std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return nullptr;
    }
    bool replace(std::string_view, std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return false;
    }
    bool renameNew(std::string_view, std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return false;
    }
    bool removeFile(std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return false;
    }
    bool makeDirectory(std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return false;
    }
    std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view,
                                                             FileError& e) override {
        e = FileError::NotFound;
        return std::nullopt;
    }
    bool removeDirectory(std::string_view, FileError& e) override {
        e = FileError::NotFound;
        return false;
    }
    std::string fullPath(std::string_view) override { return ""; }
    // Judges one char without its neighbours, so it also says yes to the 5C that ends a
    // double-byte character. Telling the two apart is left to the code that calls it.
    bool isSeparator(char c) const override { return c == '\\' || c == '/'; }
};

TEST(PathJoin, PathInDirectory_OneSeparatorBetween) {
    // Expected texts use the platform's own separator where the join must add one, and keep the
    // one already there otherwise, be it '\\' or '/'.
    const std::string sep = kDirectorySeparator;
    struct Case {
        std::string dir;
        std::string expected;
    };
    // The bytes must be paired from the start. In B1 ED 9C 5C the pairs are B1 ED and 9C 5C, so
    // the final 5C is a trail byte and a separator is still added; pairing ED with 9C would leave
    // 5C looking like one.
    const Case cases[] = {
        {"C:\\run", "C:\\run" + sep + "t.edb"},
        {"C:\\run\\", "C:\\run\\t.edb"},
        {"C:\\run/", "C:\\run/t.edb"},
        {"C:\\\x9C\x5C", "C:\\\x9C\x5C" + sep + "t.edb"},  // ends in 淺 (9C 5C)
        {"C:\\\x9C\x5C\\", "C:\\\x9C\x5C\\t.edb"},
        {"\xB1\xED\x9C\x5C", "\xB1\xED\x9C\x5C" + sep + "t.edb"},
        {"a\\\x5C", "a\\\x5C" + std::string("t.edb")},  // two separators: the last stands alone
        {"", sep + "t.edb"},
    };
    WindowsSeparators files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(pathInDirectory(files, c.dir, "t.edb"), c.expected);
    }
}

}  // namespace
}  // namespace veskaro::platform
