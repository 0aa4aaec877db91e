// Export then import into an empty calendar gives back the same event lines: every field,
// every repetition and reminder kind, names the file can hold in UTF-8, a full table.
#include "ical/icalendar.h"
#include "model/calendar_text.h"
#include "model/event_table.h"
#include "model/icalendar_merge.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fills the shared event table, exports it, empties it, imports the text again and compares the
// table's lines before and after. The comparison uses the calendar file's own line format, so a
// field that the export or the import loses shows up as a changed line. One test goes through
// hand-picked rows that strain the mapping, the other through a table filled to its limit. Both
// sort the table before they note its lines, because the round trip sorts it as well.
std::vector<std::string> tableLines()
{
    std::vector<std::string> lines;
    for (unsigned p = 0; p < eventCount(); ++p)
        lines.push_back(formatEventLine(*eventAt(std::uint8_t(p))));
    return lines;
}

std::string exportTable()
{
    std::vector<ICalEntry> entries;
    for (unsigned p = 0; p < eventCount(); ++p)
        entries.push_back(entryOf(*eventAt(std::uint8_t(p))));
    return formatICalendar(entries);
}

// The lines the table holds after exporting it and importing the export into an empty table.
std::vector<std::string> roundTrip(std::string* exported = nullptr)
{
    // Sorted first, so that the export is written from the same order in which the callers noted
    // their lines.
    sortEvents();
    const std::string text = exportTable();
    if (exported)
        *exported = text;
    clearEvents();
    // The current time is passed in as a fixed number, so the result does not depend on the day
    // the test runs.
    const ICalReading reading = readICalendar(text, 1798761600);  // 1 January 2027
    // The part after << is evaluated only when the expectation fails, that is when error holds a
    // value, so the dereference never meets an empty optional.
    EXPECT_FALSE(reading.error) << *reading.error;
    EXPECT_EQ(reading.alarmsNotHeld + reading.unreadable, 0u);
    const MergeCounts counts = mergeEntries(reading.entries, 7);
    EXPECT_EQ(counts.nextDateOnly, 0u);
    EXPECT_EQ(counts.didNotFit + counts.datesClamped, 0u);
    return tableLines();
}

// The fields stand in the order of an Event= line in the calendar file, and the rows below are
// filled by position: a field moved here would shift the values of each row without a compile
// error where the types agree.
struct Line {
    long toDo, done, ahead, month, day, year, hour, minute, on, kind, byMinutes, minutes, days;
    const char* sound;
    const char* name;
};

// Each row differs from the others in what it makes the mapping do.
const Line Lines[] = {
    {1, 0, 14, 12, 25, 1, 0, 0, 0, 6, 0, 0, 14, "DEFAULT.WAV", "Christmas"},  // every year, off
    {0, 1, 0, 2, 29, 1, 7, 30, 1, 4, 1, 20, 3, "DEFAULT.WAV", "Leap day"},    // 29 Feb yearly
    {1, 0, 3, 13, 31, 2026, 9, 5, 1, 5, 0, 0, 2, "/home/u/My Sounds/bell #1.wav", "Pay rent"},
    {0, 0, 180, 13, 15, 1, 23, 59, 1, 6, 1, 255, 30, "/usr/share/sounds/ding.wav", "Every month"},
    {1, 1, 7, 3, 1, 2000, 0, 10, 1, 6, 1, 0, 0, "(null)", "(null)"},  // lead 0 minutes
    {0, 0, 0, 6, 30, 2200, 12, 0, 1, 4, 0, 0, 0, "rel/tune.wav", "By days, lead 0"},
    {0, 0, 0, 1, 1, 1900, 0, 0, 1, 5, 0, 0, 255, "DEFAULT.WAV",
     "Ünïcødé ☃ 日本語, commas; semi\\colons"},
    {0, 0, 0, 2, 30, 1, 8, 0, 0, 6, 0, 0, 3, "DEFAULT.WAV", "30 February, every year"},
    {0, 0, 0, 5, 5, 2027, 8, 0, 0, 6, 0, 0, 3, "DEFAULT.WAV", "  blanks around, 100%  "},
    {0, 0, 0, 0, 40, 65535, 99, 77, 2, 9, 7, 1, 1, "DEFAULT.WAV", "Out of every range"},
    {2, 3, 4, 4, 4, 1850, 4, 4, 1, 0, 0, 4, 4, "DEFAULT.WAV",
     "A name of more than eighty characters, which a SUMMARY still holds and an import cuts "
     "short at eighty"},
};

TEST(ICalRoundTrip, GivesBackEveryEventLine)
{
    clearEvents();
    for (const Line& l : Lines)
        appendEvent(makeEvent({.onToDoList = l.toDo,
                               .completed = l.done,
                               .toDoDaysAhead = l.ahead,
                               .month = l.month,
                               .day = l.day,
                               .year = l.year,
                               .hour = l.hour,
                               .minute = l.minute,
                               .reminderOn = l.on,
                               .reminderKind = l.kind,
                               .remindByMinutes = l.byMinutes,
                               .minutesBefore = l.minutes,
                               .daysBefore = l.days,
                               .soundFile = l.sound,
                               .name = l.name}));
    sortEvents();
    // The expected lines are read from the table and not from Lines. Whatever storing an event
    // does to a value such as hour 99, or to a name longer than eighty characters, is therefore
    // already in them, and only the round trip is judged.
    const std::vector<std::string> before = tableLines();
    std::string exported;
    // The comparison runs before the message is built, so exported is filled by the time it is
    // printed.
    EXPECT_EQ(roundTrip(&exported), before) << exported;
    clearEvents();
}

TEST(ICalRoundTrip, AFullTableComesBackWhole)
{
    clearEvents();
    // The remainders mix the fields: i = 12 gives month 13 (every month) in 2002, i = 25 gives
    // month 13 with year 1, so without end. The number in the name keeps the events distinct, so
    // that one lost or swapped for another is noticed.
    for (int i = 0; i < MaxEvents; ++i)
        appendEvent(makeEvent({.onToDoList = i % 2,
                               .completed = i % 3 == 0,
                               .toDoDaysAhead = i % 181,
                               .month = 1 + i % 13,
                               .day = 1 + i % 28,
                               .year = i % 5 == 0 ? 1 : 1990 + i,
                               .hour = i % 24,
                               .minute = i % 60,
                               .reminderOn = i % 2,
                               .reminderKind = 4 + i % 3,
                               .remindByMinutes = i % 2,
                               .minutesBefore = i,
                               .daysBefore = i % 31,
                               .soundFile = "DEFAULT.WAV",
                               .name = "Event №" + std::to_string(i)}));
    sortEvents();
    const std::vector<std::string> before = tableLines();
    EXPECT_EQ(roundTrip(), before);
    EXPECT_EQ(eventCount(), MaxEvents);
    clearEvents();
}

}  // namespace
