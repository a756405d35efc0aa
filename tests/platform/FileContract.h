// The fixture of the File contract suites: each test on a fresh rig of one
// implementation (FileRig.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FileRig.h"

namespace veskaro::platform {

template <typename Param>
class FileContractBase : public ::testing::TestWithParam<Param> {
protected:
    virtual const FileImpl& impl() const = 0;
    const FileTraits& traits() const { return impl().traits; }

    void SetUp() override {
        rig = impl().makeRig();
        ASSERT_TRUE(rig->ready());
    }

    std::unique_ptr<File> create(const std::string& name, int process = 0) {
        FileError error = FileError::Unknown;
        auto file = rig->files(process).createNew(rig->path(name), error);
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(error, FileError::None);
        return file;
    }

    std::unique_ptr<File> open(const std::string& name, int process = 1) {
        FileError error = FileError::Unknown;
        auto file = rig->files(process).openExisting(rig->path(name), error);
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(error, FileError::None);
        return file;
    }

    static std::string readAll(File& file) {
        std::string bytes(static_cast<size_t>(file.length()), '?');
        EXPECT_EQ(file.readAt(0, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
        return bytes;
    }

    std::unique_ptr<FileRig> rig;
};

class FileContract : public FileContractBase<FileImpl> {
protected:
    const FileImpl& impl() const override { return GetParam(); }
};

// Two opens of one empty file, by process 0 and process 1.
class FileLockContract : public FileContract {
protected:
    void SetUp() override {
        FileContract::SetUp();
        first = create("t.edb");
        ASSERT_NE(first, nullptr);
        second = open("t.edb");
        ASSERT_NE(second, nullptr);
    }

    bool posixRules() const { return traits().lockRules == LockRules::Posix; }

    std::unique_ptr<File> first;
    std::unique_ptr<File> second;
};

}  // namespace veskaro::platform
