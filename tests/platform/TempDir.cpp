#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace veskaro::platform {

TempDir::TempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/veskaro-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace veskaro::platform
