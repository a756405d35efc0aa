#include "platform/CommandLine.h"

namespace veskaro::platform {

// POSIX hands main its arguments as the bytes the caller passed, which are UTF-8 under
// the locales we run in.
std::vector<std::string> commandLineUtf8(int argc, char** argv) {
    std::vector<std::string> args;
    args.reserve(argc > 0 ? static_cast<size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return args;
}

// Streams carry bytes unchanged here already, and terminals take UTF-8.
void useUtf8StandardStreams() {}

}  // namespace veskaro::platform
