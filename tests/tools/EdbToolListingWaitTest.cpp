// Listings of a table another process is writing: the writer holds the header lock for a
// moment at a time, and dump and export-replies wait it out instead of failing at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "platform/File.h"
#include "platform/PathText.h"
#include "platform/Utf8.h"

namespace veskaro::edbtool::testing {
namespace {

TEST(EdbToolListingWait, DumpAndExport_WaitOutAHeaderLockHeldForAMoment) {
    TempDir dir;
    ASSERT_EQ(runEdbtool({"init", dir.path()}).exitCode, 0);
    std::string table = dir.file("常用回复.edb");
    ASSERT_EQ(runEdbtool({"add", table, "1", "问候", "您好"}).exitCode, 0);

    struct Listing {
        std::vector<std::string> args;
        std::string out;
    };
    const Listing listings[] = {
        {{"dump", table},
         "{\"index\":0,\"serial\":1,\"deleted\":false,\"values\":[1,\"问候\",\"您好\"]}\n"},
        {{"export-replies", table}, "\xEF\xBB\xBF分类,正文\r\n问候,您好\r\n"},
    };
    for (const auto& listing : listings) {
        SCOPED_TRACE(listing.args[0]);
        // This process plays the writer: it holds the header lock byte for 300 ms.
        platform::FileError error{};
        std::string path = *platform::pathTextFromUtf16(*platform::utf16FromUtf8(table));
        std::unique_ptr<platform::File> writer =
            platform::nativeFileSystem().openExisting(path, error);
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->lock(16, 1), platform::LockOutcome::Granted);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            writer.reset();
        });
        ToolResult result = runEdbtool(listing.args);
        release.join();

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, listing.out);
    }
}

}  // namespace
}  // namespace veskaro::edbtool::testing
