// A fresh directory under the system's temporary directory, removed with all it holds
// when the object goes. VESKARO_KEEP_SCRATCH=1 keeps it for a look after a failure.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace veskaro::test_support {

class TempDir {
public:
    // The directory's name starts with stem. path() is "" when none could be made.
    explicit TempDir(std::string_view stem = "veskaro");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Path text as nativeFileSystem() takes it (CP936 on Windows), with '/' between
    // the names on every platform. Without a directory file() is "" as well, so that
    // nothing lands in the root.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const {
        return path_.empty() ? std::string() : path_ + "/" + name;
    }

private:
    std::filesystem::path dir_;  // what the system calls it, to remove it by
    std::string path_;
};

}  // namespace veskaro::test_support
