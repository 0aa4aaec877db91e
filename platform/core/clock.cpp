// The layer's clock, real or virtual.
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>
#include <time.h>

namespace pmcore {

namespace {
bool virtualMode = false;
int64_t virtualMs = 0;       // monotonic virtual milliseconds
int64_t virtualEpochMs = 0;  // the local time at virtualMs 0, as ms since 1970 (read as UTC)

DATETIME fromBrokenDown(const std::tm& tm, int hundredths)
{
    DATETIME dt{};
    dt.hours = UCHAR(tm.tm_hour);
    dt.minutes = UCHAR(tm.tm_min);
    dt.seconds = UCHAR(tm.tm_sec);
    dt.hundredths = UCHAR(hundredths);
    dt.day = UCHAR(tm.tm_mday);
    dt.month = UCHAR(tm.tm_mon + 1);
    dt.year = USHORT(tm.tm_year + 1900);
    dt.timezone = -1;
    dt.weekday = UCHAR(tm.tm_wday);
    return dt;
}
}  // namespace

int64_t clockMs()
{
    if (virtualMode)
        return virtualMs;
    // CLOCK_BOOTTIME goes on while the machine is suspended and is not moved when the wall
    // clock is set, so a timer due in a minute is due a minute of real time later either way.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

DATETIME clockLocalTime(int* milliseconds)
{
    if (virtualMode) {
        // The virtual local time is kept as if it were UTC, so no daylight-saving jump or
        // time zone of the machine running the tests changes it.
        int64_t ms = virtualEpochMs + virtualMs;
        std::time_t t = std::time_t(ms / 1000);
        std::tm tm{};
        gmtime_r(&t, &tm);
        if (milliseconds)
            *milliseconds = int(ms % 1000);
        return fromBrokenDown(tm, int((ms % 1000) / 10));
    }
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto ms = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    if (milliseconds)
        *milliseconds = int(ms);
    return fromBrokenDown(tm, int(ms / 10));
}

void setVirtualClock(const DATETIME& localNow)
{
    std::tm tm{};
    tm.tm_year = localNow.year - 1900;
    tm.tm_mon = localNow.month - 1;
    tm.tm_mday = localNow.day;
    tm.tm_hour = localNow.hours;
    tm.tm_min = localNow.minutes;
    tm.tm_sec = localNow.seconds;
    int64_t epochMs = int64_t(timegm(&tm)) * 1000 + localNow.hundredths * 10;
    if (!virtualMode) {
        virtualMode = true;
        virtualMs = 0;
    }
    virtualEpochMs = epochMs - virtualMs;
}

void advanceVirtualClock(int64_t ms)
{
    if (virtualMode && ms > 0)
        virtualMs += ms;
}

void setRealClock()
{
    virtualMode = false;
}

bool isVirtualClock()
{
    return virtualMode;
}

}  // namespace pmcore
