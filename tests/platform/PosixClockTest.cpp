// The POSIX clock's local time against the wall clock, in a time zone set for the test.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/Clock.h"

namespace veskaro::platform {
namespace {

// The calendar of seconds since 1970 in a zone that many seconds east of UTC, worked out
// by days since 1970 (proleptic Gregorian), apart from the C library.
LocalTime calendarOf(int64_t seconds) {
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int64_t inDay = seconds - days * 86400;
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    const int weekday = int(((days % 7) + 7 + 4) % 7);  // 1 January 1970 was a Thursday
    return {year, month, day, weekday, int(inDay / 3600), int(inDay % 3600 / 60)};
}

class InTimeZone {
public:
    explicit InTimeZone(const char* zone) {
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InTimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(PosixClock, LocalTimeIsTheWallClockInTheOperatorsZone) {
    EXPECT_EQ(calendarOf(1700000000), (LocalTime{2023, 11, 14, 2, 22, 13}));  // the reckoning
    EXPECT_EQ(calendarOf(951782400), (LocalTime{2000, 2, 29, 2, 0, 0}));

    Clock& clock = systemClock();
    for (const auto& [zone, eastSeconds] :
         {std::pair{"CST-8", 8 * 3600}, std::pair{"UTC0", 0}, std::pair{"EST+5", -5 * 3600}}) {
        SCOPED_TRACE(zone);
        InTimeZone in(zone);
        // Read between two looks at the wall clock: a minute may turn over meanwhile.
        const int64_t before = clock.wallSeconds();
        const LocalTime local = clock.localTime();
        const int64_t after = clock.wallSeconds();
        const LocalTime first = calendarOf(before + eastSeconds);
        const LocalTime last = calendarOf(after + eastSeconds);
        EXPECT_TRUE(local == first || local == last)
            << local.year << "-" << local.month << "-" << local.day << " " << local.weekday << " "
            << local.hour << ":" << local.minute;
    }
}

}  // namespace
}  // namespace veskaro::platform
