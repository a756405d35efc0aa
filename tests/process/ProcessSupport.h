// Child processes and scratch directories for the process tests.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace veskaro::process_tests {

// A fresh directory per test; VESKARO_KEEP_SCRATCH=1 keeps it for a look after a failure.
using test_support::TempDir;

// A pipe whose ends are closed on exec, except the one handed to a child.
struct Pipe {
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead();
    void closeWrite();

    int read = -1;
    int write = -1;
};

// Starts the program at path with args; keepFd stays open across the exec.
pid_t startProgram(const std::string& path, const std::vector<std::string>& args, int keepFd);
// Starts the table_writer helper with args.
pid_t startWriter(const std::vector<std::string>& args, int keepFd);

// How a child ended: its exit code, or the signal that killed it.
struct Ending {
    bool exited = false;
    int code = 0;  // exit code, or signal number when !exited
};

// Waits for the child; kills it and gives nothing when it has not ended within limitMs, so
// a stuck child fails the test instead of hanging it.
std::optional<Ending> waitForChild(pid_t pid, int limitMs);

// Reads one byte from fd, waiting at most limitMs; false on timeout or end of file.
bool readByte(int fd, int limitMs);

// The loop of a kill sweep: for each write number from 1, and once more with that write
// torn, start(stopAt, torn) starts a writer, on files made fresh for it, that kills itself
// before that write; after each kill, afterKill checks what the writer left. Ends when a
// writer ends on its own, which it must with exit code 0 (its change made fewer writes).
// Failures are reported through GoogleTest; a fatal one ends the sweep.
void sweepKilledWriters(const std::function<pid_t(int stopAt, bool torn)>& start,
                        const std::function<void()>& afterKill);

}  // namespace veskaro::process_tests
