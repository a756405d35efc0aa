// The tool's commands. Each takes its invocation and returns the process exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/edbtool/Invocation.h"

namespace veskaro::edbtool {

int runCreate(const Invocation& run);
int runInit(const Invocation& run);
int runInfo(const Invocation& run);
int runCheck(const Invocation& run);

int runDump(const Invocation& run);
int runFind(const Invocation& run);
int runAdd(const Invocation& run);
int runSet(const Invocation& run);
int runDelete(const Invocation& run);
int runPurge(const Invocation& run);

int runImportReplies(const Invocation& run);
int runExportReplies(const Invocation& run);

// Picks the command named by argv[1] and runs it on the rest; argv[0] is the program.
int runTool(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace veskaro::edbtool
