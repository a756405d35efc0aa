// GetTickCount and Sleep; the tick wraps after 49.7 days, which callers allow for.
#include "platform/win32/Win32Api.h"

#include "platform/Clock.h"

namespace veskaro::platform {

namespace {

class Win32Clock final : public Clock {
public:
    uint32_t tickMs() override { return GetTickCount(); }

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
