/*
 * Starts helper programs as real processes, waits for them with a time limit and drives the sweep
 * that kills a writer at one write after another. Pipe ends close on exec unless startProgram is
 * told to keep one, so a child holds only the end it was given. Each started process should be
 * passed to waitForChild, which reaps it and tells a normal exit from a signal.
 */
#include "tests/process/ProcessSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace veskaro::process_tests {

Pipe::Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read = fds[0];
    write = fds[1];
}

Pipe::~Pipe() {
    closeRead();
    closeWrite();
}

// The -1 marks the end as closed, so a second call or the destructor does not close a number that
// may since have been reused.
void Pipe::closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
}

void Pipe::closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
}

pid_t startWriter(const std::vector<std::string>& args, int keepFd) {
    return startProgram(VESKARO_TABLE_WRITER, args, keepFd);
}

pid_t startProgram(const std::string& path, const std::vector<std::string>& args, int keepFd) {
    // Everything the child needs is built before the fork: after it, only exec.
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in all, which must not grow or change from here on.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Clears close-on-exec in the child only; the parent's descriptor keeps the flag.
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// An empty result means the limit passed or waitpid failed.
std::optional<Ending> waitForChild(pid_t pid, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) return Ending{true, WEXITSTATUS(status)};
            return Ending{false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// End of file also wakes poll, but read then returns 0, so a writer that dies early gives false
// without the full wait, provided the caller has closed its own write end.
bool readByte(int fd, int limitMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, limitMs) != 1) return false;
    char byte;
    return ::read(fd, &byte, 1) == 1;
}

void sweepKilledWriters(const std::function<pid_t(int stopAt, bool torn)>& start,
                        const std::function<void()>& afterKill) {
    bool finished = false;
    int kills = 0;
    // A change of three writes is killed six times, whole and torn at stops 1 to 3; at stop 4 the
    // writer exits with 0 and the sweep ends.
    for (int stopAt = 1; !finished; ++stopAt) {
        ASSERT_LT(stopAt, 500) << "the change never finished";
        for (const bool torn : {false, true}) {
            SCOPED_TRACE("killed before write " + std::to_string(stopAt) +
                         (torn ? ", that write torn" : ""));
            const pid_t pid = start(stopAt, torn);
            if (::testing::Test::HasFatalFailure()) return;
            const auto ending = waitForChild(pid, 20000);
            ASSERT_TRUE(ending.has_value());
            if (ending->exited) {
                ASSERT_EQ(ending->code, 0) << "the writer failed on its own";
                finished = true;  // every write came before this stop
                break;
            }
            ASSERT_EQ(ending->code, SIGKILL);
            ++kills;
            afterKill();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // A writer that never stopped would finish at the first round and check nothing.
    EXPECT_GT(kills, 0);
}

}  // namespace veskaro::process_tests
