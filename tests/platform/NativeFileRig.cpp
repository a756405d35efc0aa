// The platform's own file system as a FileRig, on a fresh temporary directory: the POSIX
// files natively, the Win32 files (CreateFileW, ReadFile, LockFile...) under Wine.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileRig.h"
#include "tests/support/TempDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace veskaro::platform {

namespace {

#ifdef _WIN32
bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#endif

class NativeFileRig final : public FileRig {
public:
    bool ready() const override { return !dir_.path().empty(); }
    FileSystem& files(int) override { return nativeFileSystem(); }
    std::string path(const std::string& name) const override { return dir_.file(name); }
    bool exists(const std::string& name) const override {
        return std::filesystem::exists(dir_.file(name));
    }
    bool holdsNoFile(const std::vector<std::string>&) const override {
        return std::filesystem::is_empty(dir_.path());
    }
    // A fresh open tries the range: locked when it is refused.
    bool isLocked(const std::string& name, uint64_t offset, uint64_t length) override {
        FileError error = FileError::Unknown;
        auto probe = nativeFileSystem().openExisting(path(name), error);
        if (!probe) {
            ADD_FAILURE() << "cannot open " << name << " to probe its locks";
            return false;
        }
        if (probe->lock(offset, length) != LockOutcome::Granted) return true;
        probe->unlock(offset, length);
        return false;
    }

private:
    test_support::TempDir dir_;
};

}  // namespace

FileImpl nativeFileImpl() {
    FileTraits traits;
#ifdef _WIN32
    traits.lockRules = LockRules::Windows;
    traits.mandatoryLocks = !underWine();  // Wine lets other handles at locked bytes
    traits.refusesNonCp936Names = true;
    return {"win32", traits, [] { return std::make_unique<NativeFileRig>(); }};
#else
    traits.lockRules = LockRules::Posix;
    traits.refusesNonCp936Names = true;
    traits.lockPastTheLastByte = LockOutcome::Failed;
    return {"posix", traits, [] { return std::make_unique<NativeFileRig>(); }};
#endif
}

}  // namespace veskaro::platform
