// Decides which call of one kind an injected fault hits: the nth next one, and then
// either no other (once) or every later one (for good).
#pragma once

#include <cstdint>

namespace veskaro::platform {

enum class SimRepeat { Once, ForGood };

class SimTrigger {
public:
    // nth counts from 1 (the very next call); 0 is taken as 1.
    void arm(uint32_t nth, SimRepeat repeat) {
        armed_ = true;
        callsLeft_ = nth == 0 ? 1 : nth;
        repeat_ = repeat;
    }
    void disarm() { armed_ = false; }
    bool armed() const { return armed_; }

    // Called once per call of its kind; true when this call is hit.
    bool fire() {
        if (!armed_) return false;
        if (callsLeft_ > 1) {
            --callsLeft_;
            return false;
        }
        if (repeat_ == SimRepeat::Once) armed_ = false;
        return true;
    }

private:
    bool armed_ = false;
    uint32_t callsLeft_ = 0;
    SimRepeat repeat_ = SimRepeat::Once;
};

}  // namespace veskaro::platform
