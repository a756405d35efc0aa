// The File contract, on each implementation of fileImpls(): opening and creating,
// positioned reads and writes, length and truncation. Locks are in FileLockContractTest;
// what only one implementation does is in its own suite (PosixFileTest, Win32FileTest,
// SimFileSystemTest, SimFaultTest...).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FileContract.h"
#include "platform/PathJoin.h"

namespace veskaro::platform {
namespace {

TEST_P(FileContract, WriteAt_IsSeenByAnotherOpen_WhenWrittenAtOffsets) {
    auto writer = create("t.edb");
    ASSERT_TRUE(writer->writeAt(0, "hello", 5));
    ASSERT_TRUE(writer->writeAt(3, "LO world", 8));

    auto reader = open("t.edb");
    EXPECT_EQ(reader->length(), 11);
    EXPECT_EQ(readAll(*reader), "helLO world");
}

TEST_P(FileContract, ReadAt_ReturnsFewerBytes_OnlyAtTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "0123456789", 10));
    char buffer[8] = {};

    EXPECT_EQ(file->readAt(2, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(file->readAt(6, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->readAt(9, buffer, 8), 1);
    EXPECT_EQ(file->readAt(10, buffer, 8), 0);
    EXPECT_EQ(file->readAt(UINT64_MAX, buffer, 8), 0);
}

TEST_P(FileContract, WriteAt_FillsTheGapWithZeros_WhenWritingPastTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(4, "x", 1));
    EXPECT_EQ(readAll(*file), std::string("\0\0\0\0x", 5));
}

TEST_P(FileContract, Truncate_CutsAndExtendsWithZeros) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "abcdef", 6));

    ASSERT_TRUE(file->truncate(2));
    EXPECT_EQ(readAll(*file), "ab");
    ASSERT_TRUE(file->truncate(4));
    EXPECT_EQ(file->length(), 4);
    EXPECT_EQ(readAll(*file), std::string("ab\0\0", 4));
}

TEST_P(FileContract, WriteAtAndTruncate_FailWithoutChanging_WhenOffsetIsBeyondAnyFile) {
    auto file = create("t.edb");
    EXPECT_FALSE(file->writeAt(UINT64_MAX - 1, "xy", 2));
    EXPECT_EQ(file->error(), FileError::DiskFull);
    EXPECT_FALSE(file->truncate(UINT64_MAX));
    EXPECT_EQ(file->length(), 0);
}

TEST_P(FileContract, OpenExisting_GivesNotFoundAndCreatesNothing_WhenFileIsMissing) {
    const std::string names[] = {"missing.edb", "no-dir/missing.edb"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FileError error = FileError::None;
        EXPECT_EQ(rig->files(0).openExisting(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::NotFound);
        error = FileError::None;
        EXPECT_EQ(rig->files(0).openForReading(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::NotFound);
        EXPECT_FALSE(rig->exists(name));
    }
}

// A spreadsheet program holds its file open for writing: a read-only open reads it all
// the same, sees what the writer writes, and changes nothing itself.
TEST_P(FileContract, OpenForReading_ReadsWhatAnotherOpenWrites_AndChangesNothing) {
    auto writer = create("t.csv");
    ASSERT_TRUE(writer->writeAt(0, "a,b", 3));
    FileError error = FileError::Unknown;
    auto reader = rig->files(1).openForReading(rig->path("t.csv"), error);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(readAll(*reader), "a,b");
    ASSERT_TRUE(writer->writeAt(3, "\r\nc,d", 5));
    EXPECT_EQ(readAll(*reader), "a,b\r\nc,d");

    EXPECT_FALSE(reader->writeAt(0, "x", 1));
    EXPECT_EQ(reader->error(), FileError::AccessDenied);
    EXPECT_FALSE(reader->truncate(0));
    EXPECT_EQ(reader->error(), FileError::AccessDenied);
    EXPECT_EQ(readAll(*writer), "a,b\r\nc,d");
}

// A flush changes nothing that can be read; one through a read-only open is refused as
// its writes are (Windows refuses FlushFileBuffers there).
TEST_P(FileContract, Flush_KeepsWhatWasWritten_AndIsRefusedOnAReadOnlyOpen) {
    auto writer = create("t.new");
    ASSERT_TRUE(writer->writeAt(0, "settled", 7));
    EXPECT_TRUE(writer->flush());
    EXPECT_EQ(readAll(*writer), "settled");
    EXPECT_TRUE(open("t.new")->flush());  // another open for writing may flush too

    FileError error = FileError::Unknown;
    auto reader = rig->files(1).openForReading(rig->path("t.new"), error);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->flush());
    EXPECT_EQ(reader->error(), FileError::AccessDenied);
    EXPECT_EQ(readAll(*reader), "settled");
}

TEST_P(FileContract, CreateNew_RefusesAndKeepsContent_WhenFileExists) {
    ASSERT_TRUE(create("t.edb")->writeAt(0, "keep", 4));

    for (int process : {0, 1}) {
        SCOPED_TRACE(process);
        FileError error = FileError::None;
        EXPECT_EQ(rig->files(process).createNew(rig->path("t.edb"), error), nullptr);
        EXPECT_EQ(error, FileError::AccessDenied);
    }
    EXPECT_EQ(readAll(*open("t.edb")), "keep");
}

// A NUL byte ends no name; bytes that are no CP936 text only where the file system
// converts names.
TEST_P(FileContract, Open_GivesBadPathAndCreatesNothing_WhenPathIsMalformed) {
    std::vector<std::string> names = {std::string("nul\0.edb", 8)};
    if (traits().refusesNonCp936Names) names.push_back("bad\xFF.edb");
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        FileError error = FileError::None;
        EXPECT_EQ(rig->files(0).createNew(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
        EXPECT_EQ(rig->files(0).openExisting(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
        error = FileError::None;
        EXPECT_EQ(rig->files(0).openForReading(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
    }
    EXPECT_TRUE(rig->holdsNoFile(names));
}

// Closed files, as Windows wants them: the target takes the source's bytes whether it
// existed or not, and the source's name is gone.
TEST_P(FileContract, Replace_PutsSourceInPlaceOfTarget_WhetherTargetExistsOrNot) {
    ASSERT_TRUE(create("old.dat")->writeAt(0, "old", 3));
    for (const std::string target : {"old.dat", "fresh.dat"}) {
        SCOPED_TRACE(target);
        const std::string bytes = "new " + target;
        ASSERT_TRUE(create("t.new")->writeAt(0, bytes.data(), bytes.size()));
        FileError error = FileError::Unknown;
        EXPECT_TRUE(rig->files(0).replace(rig->path("t.new"), rig->path(target), error));
        EXPECT_EQ(error, FileError::None);
        EXPECT_FALSE(rig->exists("t.new"));
        EXPECT_EQ(readAll(*open(target)), bytes);
    }
}

TEST_P(FileContract, Replace_FailsAndKeepsTarget_WhenSourceIsMissing) {
    ASSERT_TRUE(create("keep.dat")->writeAt(0, "keep", 4));
    FileError error = FileError::None;
    EXPECT_FALSE(rig->files(0).replace(rig->path("missing.new"), rig->path("keep.dat"), error));
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_EQ(readAll(*open("keep.dat")), "keep");
}

// The name is claimed only when it is free: a taken one keeps its bytes, and the source
// keeps its own name and bytes.
TEST_P(FileContract, RenameNew_MovesToAFreeName_AndRefusesATakenOneWithExists) {
    ASSERT_TRUE(create("taken.png")->writeAt(0, "old", 3));
    ASSERT_TRUE(create("copy.tmp")->writeAt(0, "new", 3));
    FileError error = FileError::None;
    EXPECT_FALSE(rig->files(1).renameNew(rig->path("copy.tmp"), rig->path("taken.png"), error));
    EXPECT_EQ(error, FileError::Exists);
    EXPECT_EQ(readAll(*open("taken.png")), "old");
    EXPECT_EQ(readAll(*open("copy.tmp")), "new");

    error = FileError::Unknown;
    EXPECT_TRUE(rig->files(1).renameNew(rig->path("copy.tmp"), rig->path("free.png"), error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_FALSE(rig->exists("copy.tmp"));
    EXPECT_EQ(readAll(*open("free.png")), "new");

    EXPECT_FALSE(rig->files(1).renameNew(rig->path("copy.tmp"), rig->path("other.png"), error));
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_FALSE(rig->exists("other.png"));
}

TEST_P(FileContract, RemoveFile_RemovesIt_AndGivesNotFoundForAMissingFile) {
    ASSERT_NE(create("gone.tmp"), nullptr);
    FileError error = FileError::Unknown;
    EXPECT_TRUE(rig->files(0).removeFile(rig->path("gone.tmp"), error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_FALSE(rig->exists("gone.tmp"));
    EXPECT_FALSE(rig->files(0).removeFile(rig->path("gone.tmp"), error));
    EXPECT_EQ(error, FileError::NotFound);
}

// Made once, then found there: a second make, by either process, is no failure.
TEST_P(FileContract, MakeDirectory_HoldsNewFiles_AndSucceedsWhenItIsThereAlready) {
    for (int process : {0, 1}) {
        SCOPED_TRACE(process);
        FileError error = FileError::Unknown;
        EXPECT_TRUE(rig->files(process).makeDirectory(rig->path("pictures"), error));
        EXPECT_EQ(error, FileError::None);
    }
    const std::string inside = pathInDirectory(rig->files(0), rig->path("pictures"), "a.png");
    FileError error = FileError::Unknown;
    auto file = rig->files(0).createNew(inside, error);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->writeAt(0, "png", 3));
    file.reset();
    EXPECT_NE(rig->files(1).openExisting(inside, error), nullptr);
    EXPECT_TRUE(rig->files(0).removeFile(inside, error));
}

// A folder of a file and a folder, and an empty folder beside it.
struct Folders {
    explicit Folders(FileRig& rig) : rig(rig) {
        FileError error = FileError::Unknown;
        EXPECT_TRUE(rig.files(0).makeDirectory(rig.path("pictures"), error));
        EXPECT_TRUE(rig.files(0).makeDirectory(in("pictures", "old"), error));
        EXPECT_TRUE(rig.files(0).makeDirectory(rig.path("empty"), error));
        for (const std::string& path : {in("pictures", "a.png"), in("pictures/old", "b.png")}) {
            auto file = rig.files(0).createNew(path, error);
            EXPECT_NE(file, nullptr);
            if (file) {
                EXPECT_TRUE(file->writeAt(0, "png", 3));
            }
        }
    }
    // '/' separates on every file system; the platform's own separator is '\\' on Windows,
    // which the simulated disk takes for part of a name.
    std::string in(const std::string& folder, const std::string& name) const {
        return rig.path(folder + "/" + name);
    }
    std::optional<std::vector<DirectoryEntry>> list(const std::string& folder,
                                                    FileError& error) const {
        auto entries = rig.files(1).listDirectory(rig.path(folder), error);
        if (entries) {
            std::sort(
                entries->begin(), entries->end(),
                [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
        }
        return entries;
    }
    FileRig& rig;
};

TEST_P(FileContract, ListDirectory_GivesItsFilesAndFolders_AndNotFoundWhereThereIsNone) {
    Folders folders(*rig);
    struct Case {
        const char* folder;
        std::optional<std::vector<DirectoryEntry>> entries;
        FileError error;
    };
    const Case cases[] = {
        {"pictures", std::vector<DirectoryEntry>{{"a.png", false}, {"old", true}}, FileError::None},
        {"pictures/old", std::vector<DirectoryEntry>{{"b.png", false}}, FileError::None},
        {"empty", std::vector<DirectoryEntry>{}, FileError::None},
        {"missing", std::nullopt, FileError::NotFound},
        {"pictures/a.png", std::nullopt, FileError::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        FileError error = FileError::Unknown;
        EXPECT_EQ(folders.list(c.folder, error), c.entries);
        EXPECT_EQ(error, c.error);
    }
}

TEST_P(FileContract, RemoveDirectory_RemovesAnEmptyOne_AndRefusesOneThatHoldsAnything) {
    Folders folders(*rig);
    FileError error = FileError::None;
    EXPECT_FALSE(rig->files(1).removeDirectory(rig->path("pictures"), error));
    EXPECT_NE(error, FileError::None);
    EXPECT_TRUE(folders.list("pictures", error));

    error = FileError::Unknown;
    EXPECT_TRUE(rig->files(1).removeDirectory(rig->path("empty"), error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_FALSE(folders.list("empty", error));
    EXPECT_EQ(error, FileError::NotFound);
}

// A folder takes everything in it to its new name, which it claims only when free.
TEST_P(FileContract, RenameNew_MovesAFolderWithAllInIt_AndRefusesATakenName) {
    Folders folders(*rig);
    FileError error = FileError::None;
    for (const char* taken : {"empty", "pictures/a.png"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(rig->files(1).renameNew(rig->path("pictures/old"), rig->path(taken), error));
        EXPECT_EQ(error, FileError::Exists);
    }
    error = FileError::Unknown;
    EXPECT_TRUE(rig->files(1).renameNew(rig->path("pictures"), rig->path("kept"), error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_FALSE(folders.list("pictures", error));
    EXPECT_EQ(folders.list("kept", error),
              (std::vector<DirectoryEntry>{{"a.png", false}, {"old", true}}));
    EXPECT_EQ(readAll(*open("kept/old/b.png")), "png");
}

INSTANTIATE_TEST_SUITE_P(Files, FileContract, ::testing::ValuesIn(fileImpls()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace veskaro::platform
