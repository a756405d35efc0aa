// The program's command line as UTF-8, and standard output and error that take UTF-8.
// Only the table tool uses it; the assistant itself takes no arguments.
#pragma once

#include <string>
#include <vector>

namespace veskaro::platform {

// Every argument, the program name first, as UTF-8. argc and argv are those given to
// main; a platform whose argv is not UTF-8 reads its own command line instead.
std::vector<std::string> commandLineUtf8(int argc, char** argv);

// Makes std::cout and std::cerr take UTF-8 text: a console shows its characters, a file
// or a pipe gets the bytes, none translated on the way out (Utf8StreamBuf.h).
void useUtf8StandardStreams();

}  // namespace veskaro::platform
