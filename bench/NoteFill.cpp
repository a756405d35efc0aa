// Fills an existing note table with the rows of standard input, one "WXID,NOTE" a line in
// UTF-8, in one process: the whole-process comparisons need 100k notes, and a process
// per `edbtool add` would spend its time opening an ever longer table.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/TableRegistry.h"

using namespace veskaro;

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "note_fill: %s\n", why.c_str());
    return 1;
}

std::string reason() {
    auto r = tables::lastFailure();
    return std::to_string(int(r.code)) + " " + platform::utf8FromCp936(r.message);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: note_fill TABLE < WXID,NOTE lines (UTF-8)\n");
        return 2;
    }
    auto path = platform::cp936FromUtf8(argv[1]);
    if (!path) return fail("the path is not CP936 text");
    tables::TableRegistry reg(platform::nativeFileSystem(), platform::systemClock());
    if (reg.open(*path, "mark") != 1) return fail("open: " + reason());
    std::string line;
    for (size_t n = 1; std::getline(std::cin, line); ++n) {
        const size_t comma = line.find(',');
        auto wxid = platform::cp936FromUtf8(line.substr(0, comma));
        auto note =
            platform::cp936FromUtf8(comma == std::string::npos ? "" : line.substr(comma + 1));
        if (comma == std::string::npos || !wxid || !note) {
            return fail("line " + std::to_string(n) +
                        ": not WXID,NOTE in CP936 characters; added " + std::to_string(n - 1));
        }
        if (!reg.addRecord({tables::FieldValue::text(*wxid), tables::FieldValue::text(*note)})) {
            return fail("line " + std::to_string(n) + ": " + reason() + "; added " +
                        std::to_string(n - 1));
        }
    }
    return 0;
}
