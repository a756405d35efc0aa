#include "replies/paste/PasteKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/KeyCodes.h"

namespace veskaro::replies {

namespace {

namespace keys = platform::keys;
constexpr std::array<uint8_t, 5> kModifiers{keys::kShift, keys::kControl, keys::kAlt,
                                            keys::kLeftWin, keys::kRightWin};
constexpr uint8_t kVKey = 'V';
// Ctrl is released before V.
constexpr std::array<platform::KeyEvent, PasteKeys::kCtrlVEvents> kCtrlV{{
    {keys::kControl, true},
    {kVKey, true},
    {keys::kControl, false},
    {kVKey, false},
}};
// A let-go that the system refused is tried again this many times.
constexpr int kReleaseTries = 3;

}  // namespace

bool PasteKeys::modifierHeld() {
    return std::any_of(kModifiers.begin(), kModifiers.end(),
                       [this](uint8_t key) { return keys_.keyHeld(key); });
}

size_t PasteKeys::pressCtrlV() {
    const size_t inserted = keys_.injectKeys(kCtrlV);
    // Each up that did not go in, of a key whose down did.
    std::vector<platform::KeyEvent> release;
    for (size_t i = inserted; i < kCtrlV.size(); ++i) {
        const bool pressed = std::any_of(kCtrlV.begin(), kCtrlV.begin() + inserted,
                                         [&](const platform::KeyEvent& e) {
                                             return e.down && e.virtualKey == kCtrlV[i].virtualKey;
                                         });
        if (!kCtrlV[i].down && pressed) release.push_back(kCtrlV[i]);
    }
    for (int tries = 0; tries < kReleaseTries && !release.empty(); ++tries) {
        const size_t released = keys_.injectKeys(release);
        release.erase(release.begin(), release.begin() + static_cast<std::ptrdiff_t>(released));
    }
    return inserted;
}

void PasteKeys::pressEnter(platform::WindowHandle window) {
    keys_.postKeyDown(window, keys::kEnter);
}

}  // namespace veskaro::replies
