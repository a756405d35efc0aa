// note_load: many operators saving notes for the same contacts at once, through the note
// code the program runs (notes::writeNote, with its merge and its versions). Each worker
// loads a contact's note, waits a moment as an operator types, and saves it with one
// marked line appended; it keeps the marks it was told were saved.
//
//   note_load [--processes N] [--contacts C] [--seconds S] [--sim-windows]
//
// Workers are processes on real files in a scratch folder (open-file-description locks),
// or with --sim-windows threads, each with a file system of its own, on the simulated
// disk under Windows lock rules with mandatory locks (a locked byte cannot be read).
// At the end every mark a worker was told was saved must stand in its contact's note or
// in its versions, the note table and the store must check clean, and no save may have
// waited longer than the shared-write wait without failing visibly. Prints the figures;
// exits 1 when a check fails.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "notes/NoteTable.h"
#include "notes/history/NoteHistory.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/LockProtocol.h"
#include "tables/LockRetry.h"
#include "tables/Schema.h"
#include "tables/TableFiles.h"
#include "tests/support/TempDir.h"

using namespace veskaro;

namespace {

struct Options {
    int workers = 20;
    int contacts = 200;
    int seconds = 60;
    bool simWindows = false;
};

// What one worker did, and the marks it was told were saved (contact, mark).
struct Tally {
    long saves = 0, merges = 0, refused = 0, failed = 0, versionsLost = 0;
    long waited = 0;  // saves that paused for another's lock
    double longestMs = 0;
    std::vector<std::pair<int, std::string>> saved;
};

std::string contactId(int c) { return "wxid_load_" + std::to_string(c); }

// One worker's saves until the time is up.
Tally work(int worker, const Options& o, platform::FileSystem& files, platform::Clock& clock,
           const std::string& dir) {
    Tally tally;
    tables::TableRegistry tables(files, clock);
    // The workers start together: an open refused by another's open tries again.
    bool opened = false, historyOpened = false;
    tables::retryUntilDone(clock, 10000, [&] {
        if (!opened) opened = tables.open(dir + "/" + tables::schema::kNoteFile, "mark") == 1;
        if (opened && !historyOpened)
            historyOpened =
                notes::openHistory(files, tables, dir).outcome == notes::HistoryOpen::Opened;
        return opened && historyOpened ? tables::Try::Done : tables::Try::Again;
    });
    if (!historyOpened) {
        tally.failed = -1;
        return tally;
    }
    std::mt19937 random(uint32_t(worker) * 7919u + 1u);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
    for (long k = 0; std::chrono::steady_clock::now() < end; ++k) {
        const int contact = int(random() % uint32_t(o.contacts));
        const std::string id = contactId(contact);
        // The load, as the note box's.
        std::optional<std::string> loaded;
        if (notes::findNote(tables, id) == tables::Found::Yes) {
            loaded = tables.readField(tables::schema::kNoteField).asBytes();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        const std::string mark = "w" + std::to_string(worker) + "-" + std::to_string(k);
        const std::string typed = loaded && !loaded->empty() ? *loaded + "\r\n" + mark : mark;
        notes::NoteWrite note{id, typed, loaded, {"w" + std::to_string(worker), "load"}, "now"};
        bool paused = false;
        const auto start = std::chrono::steady_clock::now();
        const notes::NoteSaved saved = notes::writeNote(tables, clock, note,
                                                        {[] { return tablework::TableTurn(); },
                                                         [&](uint32_t ms) {
                                                             paused = true;
                                                             clock.sleepMs(ms);
                                                         }},
                                                        [] { return true; });
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        tally.longestMs = std::max(tally.longestMs, ms);
        tally.waited += paused;
        if (saved.outcome == notes::WriteOutcome::Written) {
            ++tally.saves;
            tally.merges += saved.merge != notes::MergeKind::Plain;
            tally.versionsLost += saved.versionLost;
            tally.saved.emplace_back(contact, mark);
        } else if (saved.outcome == notes::WriteOutcome::Refused) {
            ++tally.refused;
        } else {
            ++tally.failed;
        }
    }
    return tally;
}

void writeTally(const Tally& t, const std::string& path) {
    std::ofstream out(path);
    out << t.saves << ' ' << t.merges << ' ' << t.refused << ' ' << t.failed << ' '
        << t.versionsLost << ' ' << t.waited << ' ' << t.longestMs << '\n';
    for (const auto& [contact, mark] : t.saved) out << contact << ' ' << mark << '\n';
}

bool readTally(const std::string& path, Tally& t) {
    std::ifstream in(path);
    if (!(in >> t.saves >> t.merges >> t.refused >> t.failed >> t.versionsLost >> t.waited >>
          t.longestMs)) {
        return false;
    }
    int contact;
    std::string mark;
    while (in >> contact >> mark) t.saved.emplace_back(contact, mark);
    return true;
}

// Whether text holds mark as a line of its own.
bool holdsLine(const std::string& text, const std::string& mark) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const size_t after = at + mark.size();
        const bool startsLine = at == 0 || text[at - 1] == '\n' || text[at - 1] == '-';
        const bool endsLine = after == text.size() || text[after] == '\r';
        if (startsLine && endsLine) return true;
    }
    return false;
}

int usage() {
    std::fprintf(stderr,
                 "usage: note_load [--processes N] [--contacts C] [--seconds S] [--sim-windows]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](int& into) {
            if (i + 1 >= argc || (into = std::atoi(argv[++i])) < 1) std::exit(usage());
        };
        if (a == "--processes") {
            number(o.workers);
        } else if (a == "--contacts") {
            number(o.contacts);
        } else if (a == "--seconds") {
            number(o.seconds);
        } else if (a == "--sim-windows") {
            o.simWindows = true;
        } else {
            return usage();
        }
    }

    test_support::TempDir scratch("veskaro-note-load");
    platform::SimDisk disk;
    disk.setMandatoryLocks(true);
    disk.setLockRules(platform::SimLockRules::Windows);
    platform::SimFileSystem simFiles(disk);
    platform::FileSystem& files = o.simWindows ? simFiles : platform::nativeFileSystem();
    const std::string dir = o.simWindows ? std::string("/load") : scratch.path();
    const std::string table = dir + "/" + tables::schema::kNoteFile;
    {
        tables::TableRegistry setup(files, platform::systemClock());
        if (!tables::createTable(files, table, tables::schema::noteFields()) ||
            notes::openHistory(files, setup, dir).outcome != notes::HistoryOpen::Created) {
            std::printf("note_load: cannot make the tables in %s\n", dir.c_str());
            return 1;
        }
    }

    std::vector<Tally> tallies(size_t(o.workers));
    if (o.simWindows) {
        std::vector<std::unique_ptr<platform::SimFileSystem>> own;
        std::vector<std::thread> threads;
        for (int w = 0; w < o.workers; ++w) {
            own.push_back(std::make_unique<platform::SimFileSystem>(disk));
            threads.emplace_back([&, w, fs = own.back().get()] {
                tallies[size_t(w)] = work(w, o, *fs, platform::systemClock(), dir);
            });
        }
        for (std::thread& t : threads) t.join();
    } else {
        std::vector<pid_t> children;
        for (int w = 0; w < o.workers; ++w) {
            const pid_t pid = fork();
            if (pid == 0) {
                writeTally(work(w, o, files, platform::systemClock(), dir),
                           scratch.file("tally" + std::to_string(w)));
                std::_Exit(0);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) waitpid(pid, nullptr, 0);
        for (int w = 0; w < o.workers; ++w) {
            if (!readTally(scratch.file("tally" + std::to_string(w)), tallies[size_t(w)])) {
                std::printf("note_load: worker %d left no tally\n", w);
                return 1;
            }
        }
    }

    Tally sum;
    for (const Tally& t : tallies) {
        if (t.failed < 0) {
            std::printf("note_load: a worker could not open the tables\n");
            return 1;
        }
        sum.saves += t.saves;
        sum.merges += t.merges;
        sum.refused += t.refused;
        sum.failed += t.failed;
        sum.versionsLost += t.versionsLost;
        sum.waited += t.waited;
        sum.longestMs = std::max(sum.longestMs, t.longestMs);
    }

    // Every mark told saved: in its contact's note, else among its versions.
    tables::TableRegistry check(files, platform::systemClock());
    if (check.open(table, "mark") != 1 ||
        notes::openHistory(files, check, dir).outcome != notes::HistoryOpen::Opened) {
        std::printf("note_load: cannot open the tables to check them\n");
        return 1;
    }
    std::map<int, std::string> noteOf;
    std::map<int, std::vector<notes::NoteVersion>> versionsOf;
    long lost = 0, inNote = 0, inHistory = 0;
    for (const Tally& t : tallies) {
        for (const auto& [contact, mark] : t.saved) {
            if (!noteOf.count(contact)) {
                if (notes::findNote(check, contactId(contact)) == tables::Found::Yes)
                    noteOf[contact] = check.readField(tables::schema::kNoteField).asBytes();
                versionsOf[contact] = notes::versionsOf(check, contactId(contact))
                                          .value_or(std::vector<notes::NoteVersion>{});
            }
            if (holdsLine(noteOf[contact], mark)) {
                ++inNote;
                continue;
            }
            const auto& versions = versionsOf[contact];
            if (std::any_of(versions.begin(), versions.end(),
                            [&](const notes::NoteVersion& v) { return holdsLine(v.text, mark); })) {
                ++inHistory;
                continue;
            }
            if (lost++ < 5)
                std::printf("lost: %s of %s\n", mark.c_str(), contactId(contact).c_str());
        }
    }
    std::vector<std::string> problems = tables::checkTable(files, table);
    for (const std::string& p : tables::checkTable(files, dir + "/" + tables::schema::kHistoryFile))
        problems.push_back(p);
    for (const std::string& p : problems) std::printf("check: %s\n", p.c_str());

    // A try holds no lock across a pause: the wait ends within the bound, or fails visibly.
    const double waitBoundMs = 2 * tables::locking::kSharedWriteRetryMs + 500.0;
    std::printf("mode %s, %d workers, %d contacts, %d s\n",
                o.simWindows ? "simulated disk, Windows locks" : "real files, OFD locks", o.workers,
                o.contacts, o.seconds);
    std::printf("saves %ld (%.0f a second), merges %ld, refused %ld, failed %ld\n", sum.saves,
                double(sum.saves) / o.seconds, sum.merges, sum.refused, sum.failed);
    std::printf("saves that waited for a lock %ld, longest save %.1f ms, versions lost %ld\n",
                sum.waited, sum.longestMs, sum.versionsLost);
    std::printf("marks told saved %ld: in the note %ld, only in the history %ld, lost %ld\n",
                inNote + inHistory + lost, inNote, inHistory, lost);
    const bool ok = lost == 0 && problems.empty() && sum.failed == 0 &&
                    sum.longestMs <= waitBoundMs && sum.saves > 0;
    std::printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
