// The simulated disk as a file system: one disk shared by several file systems and
// handles, fixtures, paths. The File contract it shares with the native file systems is
// in FileContractTest and FileLockContractTest.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/SimFileSystem.h"

namespace veskaro::platform {
namespace {

SimDisk::Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Sizes the buffer from the file's current length and reads it all from offset 0. The '?' filler
// shows up in the result if fewer bytes arrive than the length promised.
std::string readAll(File& file) {
    std::string bytes(static_cast<size_t>(file.length()), '?');
    EXPECT_EQ(file.readAt(0, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    return bytes;
}

class SimFileSystemTest : public ::testing::Test {
protected:
    // The error starts as Unknown, so seeing None proves that the open set it. The checks don't
    // stop the test: a failed open still returns null to the caller.
    std::unique_ptr<File> open(SimFileSystem& files, const std::string& path) {
        FileError error = FileError::Unknown;
        auto file = files.openExisting(path, error);
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(error, FileError::None);
        return file;
    }

    SimDisk disk;
    SimFileSystem processA{disk};
    SimFileSystem processB{disk};
};

TEST_F(SimFileSystemTest, Files_AreShared_BetweenFileSystemsOnOneDisk) {
    FileError error = FileError::Unknown;
    auto writer = processA.createNew("t.edb", error);
    ASSERT_NE(writer, nullptr);
    // The writer used the relative name; relative paths lie under /sim, so this absolute path
    // reaches the same file.
    auto reader = open(processB, "/sim/t.edb");

    ASSERT_TRUE(writer->writeAt(0, "abc", 3));
    EXPECT_EQ(readAll(*reader), "abc");
    EXPECT_EQ(disk.read("t.edb"), bytesOf("abc"));
}

TEST_F(SimFileSystemTest, Write_GivesFixtureToOpenFiles_WhenWrittenOnTheDisk) {
    disk.write("/data/t.edb", bytesOf("first"));
    // The ".." cancels "data", so this opens the very file just written as /data/t.edb.
    auto file = open(processA, "/data/../data/t.edb");
    EXPECT_EQ(readAll(*file), "first");

    // The handle stays open across this write. readAll asks for the length again, so it must see
    // all 6 bytes of the new content, not the 5 of the old.
    disk.write("/data/t.edb", bytesOf("second"));
    EXPECT_EQ(readAll(*file), "second");
}

TEST_F(SimFileSystemTest, Open_RefusesMalformedPaths) {
    struct Case {
        std::string path;
        FileError error;
    };
    // The path with a NUL is built with its length, 3; from the bare literal the string would end
    // at "a" and be a good path.
    const Case cases[] = {
        {"", FileError::NotFound},
        {std::string("a\0b", 3), FileError::BadPath},
        {std::string(300, 'a'), FileError::BadPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        // Starts as None, so each refusal has to set its own reason.
        FileError error = FileError::None;
        EXPECT_EQ(processA.createNew(c.path, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(SimFileSystemTest, Remove_LeavesOpenFilesReadable) {
    disk.write("t.edb", bytesOf("still here"));
    auto file = open(processA, "t.edb");
    // Takes away the name only; the handle opened before still reaches the bytes.
    ASSERT_TRUE(disk.remove("t.edb"));

    EXPECT_FALSE(disk.exists("t.edb"));
    EXPECT_EQ(readAll(*file), "still here");
}

TEST_F(SimFileSystemTest, FullPath_PutsRelativePathsUnderSim_AndNormalises) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // The last two rows mark the length limit: 260 characters with the slash are kept, 261 give an
    // empty result. A ".." in a relative path can climb out of /sim, as "../t.edb" does.
    const Case cases[] = {
        {"t.edb", "/sim/t.edb"},
        {"./a//b/", "/sim/a/b"},
        {"../t.edb", "/t.edb"},
        {"/x/./y/../z", "/x/z"},
        {"\xB1\xED\\t.edb", "/sim/\xB1\xED\\t.edb"},  // '\\' is a plain character here
        {"", ""},
        {std::string("a\0b", 3), ""},
        {"/" + std::string(259, 'a'), "/" + std::string(259, 'a')},
        {"/" + std::string(260, 'a'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        EXPECT_EQ(processA.fullPath(c.path), c.expected);
    }
}

}  // namespace
}  // namespace veskaro::platform
