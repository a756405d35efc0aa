// note_saver: a separate process that saves a note as the note keeper does, for the kill
// sweep of the note history.
//
//   note_saver DIR SAVE STOP_AT TORN
//     Opens the note table and the history in DIR, makes the named save
//     (tests/process/NoteSaves.h) and kills itself with SIGKILL before its STOP_AT-th write
//     of either table (TORN 1: after storing that write up to a page boundary). STOP_AT 0
//     makes the save whole and prints the number of its writes on stdout.
//
// Any failure ends the process with exit code 2 and the reason on stderr.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tests/process/NoteSaves.h"
#include "tests/process/StopAtWrite.h"

namespace {

using namespace veskaro;

[[noreturn]] void quit(const char* what) {
    std::fprintf(stderr, "note_saver: %s failed: %d\n", what, int(tables::lastFailure().code));
    std::exit(2);
}

int save(const std::string& dir, const process_tests::NoteSave& save, uint64_t stopAt, bool torn) {
    process_tests::StopAtWrite files(platform::nativeFileSystem(), stopAt, torn);
    platform::Clock& clock = platform::systemClock();
    tables::TableRegistry tables(files, clock);
    if (process_tests::openRun(files, tables, dir) != notes::HistoryOpen::Opened) quit("open");
    if (!process_tests::runSave(save, tables, clock)) quit("save");
    std::printf("%llu\n", static_cast<unsigned long long>(files.writes()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        const std::optional<process_tests::NoteSave> s = process_tests::noteSave(argv[2]);
        if (s) return save(argv[1], *s, std::strtoull(argv[3], nullptr, 10), argv[4][0] == '1');
    }
    std::fprintf(stderr, "usage: note_saver DIR SAVE STOP_AT TORN\n");
    return 64;
}
