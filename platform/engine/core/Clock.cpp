/*
 * Reads the system clocks for real time and does its own calendar arithmetic for stepped time.
 * RealClock measures intervals with steady_clock, which wall-clock changes don't move, and gets
 * dates through the C library's zone rules; ManualClock adds its offset to the wall seconds and
 * splits the sum with civil.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

double RealClock::monotonicSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallSeconds() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime RealClock::localTime() const
{
    std::time_t t = static_cast<std::time_t>(std::floor(wallSeconds()));
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday, tm.tm_yday};
}

LocalDateTime ManualClock::localTime() const
{
    return civil(static_cast<int64_t>(std::floor(wall_)) + utcOffset_);
}

LocalDateTime ManualClock::civil(int64_t seconds)
{
    // Days from civil, after H. Hinnant's public-domain algorithm.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // days is rounded down, so rem stays in 0..86399 before 1970 too: -1 gives day -1 and rem
    // 86399, which is 23:59:59.
    int64_t rem = seconds - days * 86400;
    LocalDateTime r;
    r.hour = static_cast<int>(rem / 3600);
    r.minute = static_cast<int>(rem % 3600 / 60);
    r.second = static_cast<int>(rem % 60);
    r.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Counts days from 0000-03-01, so a leap day falls at the end of its year and the month
    // lengths need no leap case.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    y += m <= 2;
    r.year = static_cast<int>(y);
    r.month = static_cast<int>(m);
    r.day = static_cast<int>(d);
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    static constexpr int kCum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    r.yearDay = kCum[m - 1] + static_cast<int>(d) - 1 + (leap && m > 2 ? 1 : 0);
    return r;
}

}  // namespace engine
