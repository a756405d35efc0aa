// GetTickCount and Sleep; the tick wraps after 49.7 days, which callers allow for.
#include "platform/win32/Win32Api.h"

#include "platform/Clock.h"

namespace veskaro::platform {

namespace {

class Win32Clock final : public Clock {
public:
    uint32_t tickMs() override { return GetTickCount(); }

    int64_t wallSeconds() override {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        constexpr uint64_t k1601To1970 = 116444736000000000ull;  // in 100 ns ticks
        return ticks < k1601To1970 ? 0 : int64_t((ticks - k1601To1970) / 10000000ull);
    }

    void sleepMs(uint32_t ms) override {
        Sleep(ms == INFINITE ? INFINITE - 1 : ms);  // a long wait, never an endless one
    }
};

}  // namespace

Clock& systemClock() {
    static Win32Clock clock;
    return clock;
}

}  // namespace veskaro::platform
