#include "tools/edbtool/Invocation.h"

#include "platform/Cp936.h"
#include "platform/PathText.h"
#include "platform/Utf8.h"
#include "tables/Failure.h"

namespace veskaro::edbtool {

int Invocation::tableFailure() const { return tableFailure(tables::lastFailure().code); }

int Invocation::tableFailure(tables::Failure reason) const {
    // An operation that failed without a reason still must not look like success.
    auto code = reason == tables::Failure::None ? tables::Failure::Unknown : reason;
    err << "error " << static_cast<int>(code) << ": "
        << platform::utf8FromCp936(tables::failureMessage(code)) << '\n';
    return kExitFailure;
}

int Invocation::failure(std::string_view utf8Message) const {
    err << "error: " << utf8Message << '\n';
    return kExitFailure;
}

int Invocation::usageError(std::string_view utf8Reason) const {
    if (!utf8Reason.empty()) err << "edbtool: " << utf8Reason << '\n';
    err << "usage: " << usage << '\n';
    return kExitUsage;
}

std::optional<std::string> Invocation::cp936Arg(std::string_view utf8,
                                                std::string_view what) const {
    auto cp936 = platform::cp936FromUtf8(utf8);
    if (!cp936) {
        usageError(std::string(what) + " \"" + std::string(utf8) +
                   "\" has characters that code page 936 cannot hold");
    }
    return cp936;
}

std::optional<std::string> Invocation::pathArg(std::string_view utf8, std::string_view what) const {
    std::optional<std::u16string> units = platform::utf16FromUtf8(utf8);
    std::optional<std::string> path = units ? platform::pathTextFromUtf16(*units) : std::nullopt;
    if (!path) usageError(std::string(what) + " \"" + std::string(utf8) + "\" is not UTF-8");
    return path;
}

std::string utf8FromPath(std::string_view path) {
    std::optional<std::u16string> units = platform::utf16FromPathText(path);
    std::optional<std::string> utf8 = units ? platform::utf8FromUtf16(*units) : std::nullopt;
    return utf8 ? *utf8 : platform::utf8FromCp936(path);
}

}  // namespace veskaro::edbtool
