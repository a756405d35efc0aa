// One table of lock and unlock calls on two handles of a file, with what POSIX
// open-file-description locks and what Windows LockFile/UnlockFile answer to each. The
// simulated disk plays it under both of its rules, the Win32 file under Wine for real.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/File.h"

namespace veskaro::platform {

enum class LockOp { Lock, Unlock };

struct LockCall {
    int handle;  // 0 or 1
    LockOp op;
    uint64_t offset;
    uint64_t length;
};

struct LockRuleCase {
    const char* name;
    std::vector<LockCall> before;  // granted under both rules
    LockCall call;
    bool posix;  // whether the call succeeds under each rule
    bool windows;
};

inline void PrintTo(const LockRuleCase& c, std::ostream* out) { *out << c.name; }

const std::vector<LockRuleCase>& lockRuleCases();

// Plays the case on the two handles and gives whether its call succeeded. A call that
// fails must say why (LockConflict or LockFailed) and leave every byte as locked as it
// was, as isLocked(byte) sees it.
bool playLockCase(const LockRuleCase& c, File* const handles[2],
                  const std::function<bool(uint64_t)>& isLocked);

}  // namespace veskaro::platform
