// The weekday of the 1st, which places every day of the month view, checked against Zeller's
// congruence over the whole range navigation can reach, also in zones whose clocks jump at
// midnight.
#include "month_view_fixture.h"
#include "view/month_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using viewtest::zellerWeekday;

// Puts the process in a time zone for one test and back afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_)
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

void expectEveryMonthMatches(const char* zone, int fromYear, int toYear)
{
    for (int year = fromYear; year <= toYear; ++year)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(weekdayOfFirst(year, month), zellerWeekday(year, month, 1))
                << zone << ": 1." << month << "." << year;
}

TEST(WeekdayOfFirst, ZellerItself)
{
    // Known dates, so that the reference is not wrong in the same way as the code.
    EXPECT_EQ(zellerWeekday(2024, 1, 15), 1);  // a Monday
    EXPECT_EQ(zellerWeekday(1900, 1, 1), 1);   // a Monday
    EXPECT_EQ(zellerWeekday(2000, 2, 29), 2);  // a Tuesday
    EXPECT_EQ(zellerWeekday(0, 1, 1), 6);      // 1 January 1 BC, proleptic: a Saturday
}

TEST(WeekdayOfFirst, EveryMonthFrom1900To2200)
{
    for (const char* zone : {"UTC", "America/Sao_Paulo", "America/Havana", "Europe/Berlin"}) {
        TimeZone tz(zone);
        expectEveryMonthMatches(zone, 1900, 2200);
    }
}

TEST(WeekdayOfFirst, YearsNavigationCanReachOutsideTheUsualRange)
{
    const int years[] = {0, -1, -4, -100, -400, -32768, 1, 99, 1582, 9999, 10000, 32766, 32767};
    for (const char* zone : {"UTC", "America/Sao_Paulo"}) {
        TimeZone tz(zone);
        for (int year : years)
            for (int month = 1; month <= 12; ++month)
                EXPECT_EQ(weekdayOfFirst(year, month), zellerWeekday(year, month, 1))
                    << zone << ": 1." << month << "." << year;
    }
}

// In these months the clocks went from 00:00 straight to 01:00 on the 1st, so midnight of the
// 1st does not exist; the 1st must still not be taken for the last day of the month before.
TEST(WeekdayOfFirst, MidnightThatDoesNotExist)
{
    const struct {
        const char* zone;
        int year;
        int month;
    } cases[] = {
        {"America/Sao_Paulo", 1949, 12}, {"America/Sao_Paulo", 1966, 11},
        {"America/Sao_Paulo", 1967, 11}, {"America/Havana", 1990, 4},
        {"America/Havana", 2001, 4},     {"America/Havana", 2012, 4},
    };
    for (const auto& c : cases) {
        TimeZone tz(c.zone);
        EXPECT_EQ(weekdayOfFirst(c.year, c.month), zellerWeekday(c.year, c.month, 1))
            << c.zone << ": 1." << c.month << "." << c.year;
    }
}

}  // namespace
