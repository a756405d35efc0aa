// One run of a tool command: its arguments, where its output goes, and the three ways it
// ends (exit 0, 1 for a failure, 2 for a usage error).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tables/Failure.h"

namespace veskaro::edbtool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Invocation {
    std::vector<std::string> args;  // UTF-8, after the command word
    std::string_view usage;         // the command's usage line, without "usage: "
    std::ostream& out;
    std::ostream& err;

    // "error CODE: MESSAGE" for this thread's table failure; returns kExitFailure.
    int tableFailure() const;
    // The same for a failure kept from earlier (Unknown for None).
    int tableFailure(tables::Failure code) const;
    // "error: MESSAGE" for a failure that has no table code; returns kExitFailure.
    int failure(std::string_view utf8Message) const;
    // The reason and the usage line; returns kExitUsage.
    int usageError(std::string_view utf8Reason) const;

    // The CP936 form of a UTF-8 argument; nullopt after a usage error naming what.
    std::optional<std::string> cp936Arg(std::string_view utf8, std::string_view what) const;
    // A path argument as the file systems take it: characters CP936 lacks are kept
    // (platform/PathText.h). Reports a usage error and gives nullopt for bad UTF-8.
    std::optional<std::string> pathArg(std::string_view utf8, std::string_view what) const;
};

// A path in path text as UTF-8, for messages.
std::string utf8FromPath(std::string_view path);

}  // namespace veskaro::edbtool
