// One run of a tool command: its arguments, where its output goes, and the three ways it
// ends (exit 0, 1 for a failure, 2 for a usage error).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
    // "error: MESSAGE" for a failure that has no table code; returns kExitFailure.
    int failure(std::string_view utf8Message) const;
    // The reason and the usage line; returns kExitUsage.
    int usageError(std::string_view utf8Reason) const;

    // The CP936 form of a UTF-8 argument; nullopt after a usage error naming what.
    std::optional<std::string> cp936Arg(std::string_view utf8, std::string_view what) const;
};

}  // namespace veskaro::edbtool
