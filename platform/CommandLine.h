// The program's command line as UTF-8, and standard output that passes UTF-8 bytes
// through unchanged. Only the table tool uses it; the assistant itself takes no arguments.
#pragma once

#include <string>
#include <vector>

namespace veskaro::platform {

// Every argument, the program name first, as UTF-8. argc and argv are those given to
// main; a platform whose argv is not UTF-8 reads its own command line instead.
std::vector<std::string> commandLineUtf8(int argc, char** argv);

// Puts stdout and stderr into binary mode, so no byte is translated on the way out.
void useBinaryStdio();

}  // namespace veskaro::platform
