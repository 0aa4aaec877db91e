// The event record: minute numbers, reminder borrows, daysInMonth and owned texts.
#include "model/event.h"

#include <gtest/gtest.h>

namespace {

// Checks the event record from its date arithmetic up to its texts. MinuteNumber() turns a date
// into an unsigned 32-bit sort key, daysInMonth() gives the month lengths needed when a reminder
// falls in an earlier month, and an Event holds the keys of its own moment and of its reminder.
// The constructor computes both keys; later changes to the fields reach them only through
// recomputeMinutes(). Most tests are tables of cases whose id names the failing row.
struct MinuteCase {
    const char* id;
    int year, month, day, hour, minute;
    std::uint32_t expected;
};

TEST(MinuteNumber, KnownFigures)
{
    // The figures follow from counting every month as 31 days and every year as 372, from 1900.
    // For 1 March 2000 00:10 that is 100 * 372 + 2 * 31 = 37262 days, times 1440 plus 10 =
    // 53657290. The result orders moments but is not the true number of minutes between them. Year
    // 1 gives -1899 * 372 * 1440 = -1017256320, which wraps to 3277710976.
    const MinuteCase cases[] = {
        {"start of 1900", 1900, 1, 1, 0, 0, 0},
        {"1 March 2000 00:10", 2000, 3, 1, 0, 10, 53657290},
        {"1 January 1996", 1996, 1, 1, 0, 0, 51425280},
        {"month 13 of 1995 is January 1996", 1995, 13, 1, 0, 0, 51425280},
        {"every year, 1 January 00:00", 1, 1, 1, 0, 0, 3277710976u},
        {"last editor minute, 31 December 2200 23:59", 2200, 12, 31, 23, 59, 161239679},
        {"negative minute enters unchanged", 1900, 1, 2, 0, -1, 1439},
    };
    for (const MinuteCase& c : cases)
        EXPECT_EQ(MinuteNumber(c.year, c.month, c.day, c.hour, c.minute), c.expected) << c.id;
}

TEST(MinuteNumber, EveryYearComparesAfterEveryDatedMinute)
{
    EXPECT_GT(MinuteNumber(1, 1, 1, 0, 0), MinuteNumber(2200, 12, 31, 23, 59));
    // Year 0 matters because a reminder for an every-year event in January can fall in the
    // December before it. Its last minute is 3277710975, directly below the start of year 1.
    EXPECT_GT(MinuteNumber(0, 12, 31, 23, 59), MinuteNumber(2200, 12, 31, 23, 59));
}

// Covers the full leap-year rule: 1900 is divisible by 100 but not by 400 and has 28 days in
// February, while 2000 has 29. Year 0 counts as a leap year and year 1 does not. Months 0 and 13
// lie outside the calendar and still have defined answers, 0 and 31.
TEST(DaysInMonth, TableAndLeapYears)
{
    struct Case {
        const char* id;
        int month, year, expected;
    } const cases[] = {
        {"month 0", 0, 2000, 0},
        {"January", 1, 1999, 31},
        {"February 1900", 2, 1900, 28},
        {"February 2000", 2, 2000, 29},
        {"February 1996", 2, 1996, 29},
        {"February 1995", 2, 1995, 28},
        {"February of year 1", 2, 1, 28},
        {"February of year 0", 2, 0, 29},
        {"April", 4, 2001, 30},
        {"December", 12, 2001, 31},
        {"month 13", 13, 1995, 31},
        {"month 13 of a leap year", 13, 2000, 31},
        // The year is a signed 16-bit value: 65535 is -1, not a leap year; 65532 is -4, one.
        {"February of 65535", 2, 65535, 28},
        {"February of 65532", 2, 65532, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(daysInMonth(c.month, c.year), c.expected) << c.id;
}

struct ReminderCase {
    const char* id;
    int year, month, day, hour, minute;
    // remindByMinutes chooses the lead: 1 takes minutesBefore, 0 takes daysBefore, and the other
    // one has no effect.
    int remindByMinutes, minutesBefore, daysBefore;
    // Where the reminder falls, as the minute number of that moment.
    std::uint32_t expected;
};

// Fields that do not affect the two minute numbers are the same for every case.
Event eventAtTime(const ReminderCase& c)
{
    return Event({.onToDoList = 1,
                  .toDoDaysAhead = 7,
                  .month = c.month,
                  .day = c.day,
                  .year = c.year,
                  .hour = c.hour,
                  .minute = c.minute,
                  .reminderOn = 1,
                  .reminderKind = ReminderVisual,
                  .remindByMinutes = c.remindByMinutes,
                  .minutesBefore = c.minutesBefore,
                  .daysBefore = c.daysBefore,
                  .soundFile = "DEFAULT.WAV",
                  .name = "Test"});
}

TEST(ReminderMinute, Borrows)
{
    // A reminder is worked out on the calendar date, not by subtracting from the minute number.
    // For 1 March 2000 00:10 less 20 minutes, subtraction gives 53657270, but 29 February 23:50 is
    // 53654390: the numbering leaves 2880 minutes for 30 and 31 February. One borrow may not be
    // enough: 30 days before 1 March 2001 is day -29, plus 28 for February is -1, plus 31 for
    // January is 30 January.
    const ReminderCase cases[] = {
        {"20 minutes before 1 March 2000 00:10 is 29 February 23:50", 2000, 3, 1, 0, 10, 1, 20, 0,
         53654390},
        {"a day before 1 March 1900 is 28 February", 1900, 3, 1, 12, 0, 0, 0, 1,
         MinuteNumber(1900, 2, 28, 12, 0)},
        {"a day before 1 March 2000 is 29 February", 2000, 3, 1, 12, 0, 0, 0, 1,
         MinuteNumber(2000, 2, 29, 12, 0)},
        {"3 days before 1 January 1996 08:00 is 29 December 1995", 1996, 1, 1, 8, 0, 0, 0, 3,
         51421440},
        {"MinutesBefore200: 15 December 1995 00:30 to 14 December 21:10", 1995, 12, 15, 0, 30, 1,
         200, 0, 51400630},
        {"every month, day 1, 2 days before is 30 December of its year", 1995, 13, 1, 9, 0, 0, 0, 2,
         MinuteNumber(1995, 12, 30, 9, 0)},
        {"every month without borrow stays in month 13", 1995, 13, 10, 9, 0, 0, 0, 2,
         MinuteNumber(1995, 13, 8, 9, 0)},
        {"the other lead is ignored (minutes)", 2000, 6, 10, 12, 0, 1, 30, 5,
         MinuteNumber(2000, 6, 10, 11, 30)},
        {"the other lead is ignored (days)", 2000, 6, 10, 12, 0, 0, 30, 5,
         MinuteNumber(2000, 6, 5, 12, 0)},
        {"30 days before 1 March 2001 lands on 30 January", 2001, 3, 1, 0, 0, 0, 0, 30,
         MinuteNumber(2001, 1, 30, 0, 0)},
        {"every year, New Year's Day 14 days before: 18 December of year 0", 1, 1, 1, 0, 0, 0, 0,
         14, MinuteNumber(0, 12, 18, 0, 0)},
        {"255 minutes before 00:00 on 1 January 2000", 2000, 1, 1, 0, 0, 1, 255, 0,
         MinuteNumber(2000, 1, 1, 0, 0) - 255},
    };
    for (const ReminderCase& c : cases) {
        const Event event = eventAtTime(c);
        EXPECT_EQ(event.reminderMinute(), c.expected) << c.id;
        // The borrow must work on copies of the date, so the event's own minute stays that of its
        // unchanged fields.
        EXPECT_EQ(event.eventMinute(), MinuteNumber(c.year, c.month, c.day, c.hour, c.minute))
            << c.id;
    }
}

TEST(ReminderMinute, EveryYearReminderStaysAboveDatedEvents)
{
    const Event newYear({.onToDoList = 1,
                         .toDoDaysAhead = 6,
                         .month = 1,
                         .day = 1,
                         .year = EveryYear,
                         .reminderKind = ReminderBoth,
                         .daysBefore = 14,
                         .soundFile = "DEFAULT.WAV",
                         .name = "New Years"});
    // The reminder falls on 18 December of year 0, number 3277690816. It stays in the wrapped
    // upper half of the range, far above the dated events, which end at 161239679 for the last
    // editor minute.
    EXPECT_GT(newYear.reminderMinute(), 1u << 31);
    EXPECT_EQ(newYear.eventMinute(), 3277710976u);
}

TEST(Event, ConstructorStoresInFieldWidthsInFileOrder)
{
    // Several values are too large or negative for their fields and keep only the low bits: 257
    // becomes 1 and -76 becomes 180 in eight bits, and 65537 becomes 1 in sixteen. The 2 in
    // completed is stored as it is, not reduced to a yes or no.
    const Event event({.onToDoList = 257,
                       .completed = 2,
                       .toDoDaysAhead = -76,
                       .month = 13,
                       .day = 31,
                       .year = 65537,
                       .hour = 23,
                       .minute = 59,
                       .reminderOn = 1,
                       .reminderKind = 5,
                       .remindByMinutes = 1,
                       .minutesBefore = 255,
                       .daysBefore = 30,
                       .soundFile = "a.wav",
                       .name = "Name"});
    EXPECT_EQ(event.onToDoList(), 1);
    EXPECT_EQ(event.completed(), 2);
    EXPECT_EQ(event.toDoDaysAhead(), 180);
    EXPECT_EQ(event.month(), 13);
    EXPECT_EQ(event.day(), 31);
    EXPECT_EQ(event.year(), 1);
    EXPECT_EQ(event.hour(), 23);
    EXPECT_EQ(event.minute(), 59);
    EXPECT_EQ(event.reminderOn(), 1);
    EXPECT_EQ(event.reminderKind(), ReminderAudible);
    EXPECT_EQ(event.remindByMinutes(), 1);
    EXPECT_EQ(event.minutesBefore(), 255);
    EXPECT_EQ(event.daysBefore(), 30);
    EXPECT_EQ(event.soundFile(), "a.wav");
    EXPECT_EQ(event.name(), "Name");
}

TEST(Event, WriteAccessorsLeaveMinutesUntilRecompute)
{
    Event event({.onToDoList = 1,
                 .toDoDaysAhead = 7,
                 .month = 3,
                 .day = 1,
                 .year = 2000,
                 .minute = 10,
                 .reminderOn = 1,
                 .reminderKind = ReminderVisual,
                 .remindByMinutes = 1,
                 .minutesBefore = 20,
                 .name = "x"});
    // The setters change only their own field, so both minute numbers still describe 1 March with
    // a lead of 20 minutes. Whoever changes a date or a lead has to call recomputeMinutes() before
    // relying on either number.
    event.setDay(2);
    event.setMinutesBefore(5);
    EXPECT_EQ(event.eventMinute(), 53657290u);
    EXPECT_EQ(event.reminderMinute(), 53654390u);
    event.recomputeMinutes();
    EXPECT_EQ(event.eventMinute(), MinuteNumber(2000, 3, 2, 0, 10));
    // With a lead of 5 minutes the reminder is at 00:05 on the same day, so no borrow is needed.
    EXPECT_EQ(event.reminderMinute(), MinuteNumber(2000, 3, 2, 0, 5));
}

TEST(ReplaceText, EmptyIsAbsentAndASecondTextReplacesTheFirst)
{
    struct Case {
        const char* id;
        std::optional<std::string_view> first, second;
        OwnedText expected;
    } const cases[] = {
        {"empty text", "old", "", std::nullopt},
        {"absent text", "old", std::nullopt, std::nullopt},
        {"second copy only", "first", "second", "second"},
        {"into an absent slot", std::nullopt, "new", "new"},
        {"multi-byte text kept whole", std::nullopt, "Geburtstag \xC3\xBC", "Geburtstag \xC3\xBC"},
    };
    for (const auto& c : cases) {
        OwnedText slot;
        // Both texts go into the same slot, so the second call meets whatever the first one left,
        // present or absent.
        replaceText(slot, c.first);
        replaceText(slot, c.second);
        EXPECT_EQ(slot, c.expected) << c.id;
    }
}

TEST(Event, EmptyNameAndSoundFileAreAbsent)
{
    Event event({.onToDoList = 1,
                 .toDoDaysAhead = 7,
                 .month = 1,
                 .day = 1,
                 .year = 2000,
                 .reminderKind = ReminderVisual,
                 .soundFile = "",
                 .name = ""});
    EXPECT_FALSE(event.name().has_value());
    EXPECT_FALSE(event.soundFile().has_value());
    // A name is set first so that the empty one has something to clear; the constructor check
    // above covers only an event that never had a name.
    event.setName("Dentist");
    event.setName("");
    EXPECT_FALSE(event.name().has_value());
}

}  // namespace
