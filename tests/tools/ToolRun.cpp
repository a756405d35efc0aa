/*
 * Runs a program to its end and hands back its exit code and everything it wrote. The child's
 * streams are redirected into a scratch directory, and the files are read only after the wait has
 * returned, when the output is complete. The byte helpers serve that step and the tests' own files
 * alike.
 */
#include "ToolRun.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace veskaro::edbtool::testing {

namespace fs = std::filesystem;

std::string readBytes(const std::string& path) {
    // Binary mode keeps the bytes exact; a file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool exists(const std::string& path) { return fs::exists(path); }

// The child's output goes to files rather than pipes, so a large dump cannot stall it
// on a full pipe while the parent waits.
ToolResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    // Declared first so that the directory outlives both reads below.
    TempDir capture;
    std::string outPath = capture.file("stdout");
    std::string errPath = capture.file("stderr");

    std::vector<char*> argv;
    // The pointers borrow from program and args, which stay alive through the spawn; the list must
    // end with a null pointer.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // No PATH search is done, so program must be a path. An error comes back as the return value,
    // not in errno.
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    ToolResult result;
    if (spawned != 0) {
        result.err = "could not start " + program;
        return result;
    }
    int status = 0;
    pid_t waited;
    // A signal caught by the parent can interrupt the wait, so only that case is retried.
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // The exit code stays -1 here, as it does when the spawn fails.
    if (waited < 0) return result;
    // A crash shows as 128 + signal, like a shell reports it, so no test mistakes it for 1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readBytes(outPath);
    result.err = readBytes(errPath);
    return result;
}

ToolResult runEdbtool(const std::vector<std::string>& args) {
    return runProgram(EDBTOOL_PATH, args);
}

}  // namespace veskaro::edbtool::testing
