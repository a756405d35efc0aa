/*
 * Makes a uniquely named directory on construction and deletes it with its contents on
 * destruction. Any failure to make it leaves path_ empty, which callers must check.
 */
#include "TempDir.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace veskaro::platform {

TempDir::TempDir() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
#ifdef _WIN32
    // No mkdtemp: try names from the process id and the tick until one is new.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("veskaro-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount() + attempt));
        // False without an error means the name is taken, so the next attempt follows.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate.generic_string();
            return;
        }
    }
#else
    std::string pattern = base.string() + "/veskaro-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern is copied only afterwards.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace veskaro::platform
