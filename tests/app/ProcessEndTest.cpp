#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/ProcessEnd.h"
#include "platform/File.h"
#include "tables/TableFiles.h"
#include "tablework/TableTurn.h"
#include "tests/support/TempDir.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::app {
namespace {

int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

int descriptorsAtEnd = 0;

// Runs after everything made after it was registered has been torn down by exit.
void checkTablesAtExit() {
    const bool turnHeld = !tables::TableRegistry::process().sequences().try_lock();
    const bool filesOpen = openDescriptors() == descriptorsAtEnd;
    std::fprintf(stderr, "turn held: %d, table files open: %d\n", turnHeld, filesOpen);
}

// The process ends with the note worker waiting for the tables' turn: exit must not
// destroy the registry (its files, its held turn) under the waiting thread.
TEST(ProcessEndDeathTest, EndsWithTheTurnHeld_AndTheRegistryNotTornDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(
                checkTablesAtExit);  // before the registry exists: it runs after its teardown
            // exit() runs no destructor of this block: the directory goes by hand below.
            test_support::TempDir dir("veskaro-end");
            const std::string path = dir.file("notes.edb");
            if (path.empty()) std::abort();
            if (!tables::createTable(
                    platform::nativeFileSystem(), path,
                    {{"id", tables::FieldKind::Text, 20}, {"note", tables::FieldKind::Memo, 0}}))
                std::abort();
            tables::TableRegistry& registry = tables::TableRegistry::process();
            if (registry.open(path, "mark") != 1) std::abort();
            std::error_code ignored;  // the open files stay readable, as POSIX lets them
            std::filesystem::remove_all(dir.path(), ignored);
            ui::HeadlessWindowLayer layer;
            // Note loads, one after another, each waiting for the turn.
            std::thread([&registry] {
                for (;;) {
                    { tablework::TableTurn worker = tablework::takeTablesOnWorker(registry); }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }).detach();
            descriptorsAtEnd = openDescriptors();
            endBetweenSequences(layer, registry, 3);
        },
        ::testing::ExitedWithCode(3), "turn held: 1, table files open: 1");
}

}  // namespace
}  // namespace veskaro::app
