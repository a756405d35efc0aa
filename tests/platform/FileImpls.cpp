/*
 * Gathers the File implementations the contract suites run on into one list, built on first use.
 */
#include "FileRig.h"

namespace veskaro::platform {

const std::vector<FileImpl>& fileImpls() {
    static const std::vector<FileImpl> impls = {
        nativeFileImpl(),
        simFileImpl(LockRules::Posix),
        simFileImpl(LockRules::Windows),
        simFileImpl(LockRules::Windows, true),
    };
    return impls;
}

}  // namespace veskaro::platform
