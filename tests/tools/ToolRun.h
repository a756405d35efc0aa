// Running edbtool as a child process in a scratch directory, and reading and writing the
// files it works on.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace veskaro::edbtool::testing {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with args (program name not included); stdin is empty.
ToolResult runProgram(const std::string& program, const std::vector<std::string>& args);
// Runs the edbtool binary that this build made.
ToolResult runEdbtool(const std::vector<std::string>& args);

// A fresh directory per test, removed with everything in it at the end.
using test_support::TempDir;

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);

}  // namespace veskaro::edbtool::testing
