#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <shellapi.h>

#include "platform/CommandLine.h"

namespace veskaro::platform {

namespace {

std::string utf8FromWide(const wchar_t* wide) {
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size - 1));  // drop the NUL the call counted
    return utf8;
}

}  // namespace

// argv is in the ANSI code page, which loses every character outside it, so the
// arguments are taken again from the UTF-16 command line.
std::vector<std::string> commandLineUtf8(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (wide == nullptr) {
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
        return args;
    }
    args.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) args.push_back(utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}

}  // namespace veskaro::platform
