// Millisecond tick, sleep, the wall clock and the local calendar time, behind a seam so
// that lock retries, use counts and the date a reply names are testable without waiting.
//
// Threads: any; the tick and the clocks keep no state a caller can see.
#pragma once

#include <cstdint>

namespace veskaro::platform {

// The operator's local date and time, as the system shows it on the taskbar.
struct LocalTime {
    int year = 1970;
    int month = 1;    // 1 = January
    int day = 1;      // of the month, from 1
    int weekday = 4;  // 0 = Sunday, 1 = Monday ... 6 = Saturday
    int hour = 0;     // 0 to 23
    int minute = 0;
    friend bool operator==(const LocalTime& a, const LocalTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.weekday == b.weekday &&
               a.hour == b.hour && a.minute == b.minute;
    }
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment; wraps like GetTickCount.
    virtual uint32_t tickMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Seconds since 1970 by the wall clock, which the operator or the network may set.
    virtual int64_t wallSeconds() = 0;
    // The wall clock in the operator's time zone, daylight saving applied.
    virtual LocalTime localTime() = 0;
};

Clock& systemClock();

}  // namespace veskaro::platform
