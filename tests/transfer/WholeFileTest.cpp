#include <gtest/gtest.h>

#include <string>

#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "transfer/WholeFile.h"

namespace veskaro::transfer {
namespace {

using platform::FileError;
using platform::SimCall;

constexpr const char* kCsv = "/sim/export.csv";

std::string onDisk(platform::SimDisk& disk) {
    const auto bytes = disk.read(kCsv);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// An export that fails at any of its steps leaves the older file whole and says why; one
// that succeeds leaves exactly its bytes, shorter than the old ones too.
TEST(WholeFile, AFailedWrite_LeavesTheOlderFileWhole) {
    for (SimCall step : {SimCall::Write, SimCall::Flush, SimCall::Replace}) {
        SCOPED_TRACE(int(step));
        platform::SimDisk disk;
        platform::SimFileSystem files(disk);
        FileError error = FileError::Unknown;
        ASSERT_TRUE(writeWholeFile(files, kCsv, "older,longer\r\n", error));
        disk.fail(step, 1, FileError::DiskFull);
        EXPECT_FALSE(writeWholeFile(files, kCsv, "new\r\n", error));
        EXPECT_EQ(error, FileError::DiskFull);
        EXPECT_EQ(onDisk(disk), "older,longer\r\n");
        ASSERT_TRUE(writeWholeFile(files, kCsv, "new\r\n", error));
        EXPECT_EQ(error, FileError::None);
        EXPECT_EQ(onDisk(disk), "new\r\n");
    }
}

}  // namespace
}  // namespace veskaro::transfer
