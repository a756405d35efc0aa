// edbtool: makes, inspects and edits the assistant's record tables from the command line.
#include <iostream>

#include "platform/CommandLine.h"
#include "tools/edbtool/Commands.h"

int main(int argc, char** argv) {
    veskaro::platform::useUtf8StandardStreams();
    auto args = veskaro::platform::commandLineUtf8(argc, argv);
    int code = veskaro::edbtool::runTool(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
