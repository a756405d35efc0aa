/*
 * Creates a uniquely named directory when the object is built and removes it with its contents
 * when the object is destroyed. A successful constructor fills both dir_, which the destructor
 * removes by, and path_, the text callers build file names from. If no directory could be made,
 * dir_ stays empty and the destructor does nothing.
 */
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace veskaro::test_support {

namespace {

#ifdef _WIN32
// The file systems take CP936 path text; "" when the path has no CP936 form.
std::string cp936Text(const std::wstring& wide) {
    if (wide.empty()) return "";
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return "";
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}
#endif

}  // namespace

TempDir::TempDir(std::string_view stem) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
#ifdef _WIN32
    // No mkdtemp: try names from the process id and the tick until one is new.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / (std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount() + attempt));
        // False means either that the name exists or that creation failed; both go on to the next
        // name, and after 100 tries both members stay empty.
        if (std::filesystem::create_directory(candidate, error)) {
            dir_ = candidate;
            // A name without a CP936 form leaves path_ empty, but dir_ is already set, so the
            // directory is still removed.
            path_ = cp936Text(candidate.generic_wstring());
            return;
        }
    }
#else
    std::string pattern = (base / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's in pattern itself, so pattern is the real path
    // afterwards.
    if (mkdtemp(pattern.data()) != nullptr) {
        dir_ = pattern;
        path_ = pattern;
    }
#endif
}

TempDir::~TempDir() {
    if (dir_.empty()) return;
    if (const char* keep = std::getenv("VESKARO_KEEP_SCRATCH"); keep && *keep == '1') {
        std::fprintf(stderr, "kept %s\n", path_.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace veskaro::test_support
