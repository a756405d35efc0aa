// A fresh directory under the system's temporary directory, removed with all it holds
// when the object goes. VESKARO_KEEP_SCRATCH=1 keeps it for a look after a failure.
#pragma once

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

    // With '/' between the names on every platform.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace veskaro::test_support
