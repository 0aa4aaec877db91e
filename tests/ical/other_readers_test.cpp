// The export loads in libical without an error and in a second, independent reader
// (python3-icalendar), which sees every event with its summary, start, rule and alarms.
#include "ical/icalendar.h"
#include "model/event_table.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Puts three events in the shared event table, exports them once as iCalendar text and hands that
// text to two readers in turn. libical parses it in memory, where its error count and number of
// events are checked. Python runs as a child process on a temporary file and prints one line per
// event, and that output is compared as a whole, so the order of the events counts too.
constexpr const char* Python = "/usr/bin/python3";

// Each VEVENT as python3-icalendar reads it: one line of its fields.
constexpr const char* Script = R"(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for e in cal.walk('VEVENT'):
    rule = e.get('RRULE')
    alarms = [(str(a['ACTION']), str(a['TRIGGER'].dt)) for a in e.walk('VALARM')]
    print('|'.join([str(e['SUMMARY']), e['DTSTART'].dt.isoformat(),
                    rule.to_ical().decode() if rule else '', repr(alarms),
                    str(e.get('X-NUDGELET-TODO-DAYS'))]))
)";

std::string exportOf()
{
    std::vector<ICalEntry> entries;
    for (unsigned p = 0; p < eventCount(); ++p)
        entries.push_back(entryOf(*eventAt(std::uint8_t(p))));
    return formatICalendar(entries);
}

TEST(ICalOtherReaders, TheExportLoadsInLibicalAndPythonIcalendar)
{
    ASSERT_TRUE(std::filesystem::exists(Python)) << "scripts/install-deps.sh installs it";
    clearEvents();
    // Year 1 means every year: the export starts the event in 2000 with FREQ=YEARLY. The reminder
    // is not switched on, so the alarm list is empty although a kind and a lead are given.
    appendEvent(makeEvent({.onToDoList = 1,
                           .toDoDaysAhead = 14,
                           .month = 12,
                           .day = 25,
                           .year = 1,
                           .reminderKind = 6,
                           .daysBefore = 14,
                           .soundFile = "DEFAULT.WAV",
                           .name = "Christmas"}));
    // Month 13 means every month, here within 2026 only: the start is 31 January and UNTIL is the
    // last second of the year. Kind 6 gives two alarms, DISPLAY and AUDIO. Python prints a lead of
    // minus 30 minutes as "-1 day, 23:30:00".
    appendEvent(makeEvent({.toDoDaysAhead = 3,
                           .month = 13,
                           .day = 31,
                           .year = 2026,
                           .hour = 9,
                           .minute = 5,
                           .reminderOn = 1,
                           .reminderKind = 6,
                           .remindByMinutes = 1,
                           .minutesBefore = 30,
                           .daysBefore = 2,
                           .soundFile = "/s/bell.wav",
                           .name = "Rent, flat; 日本"}));
    // Every month of every year, so the rule has no UNTIL. Kind 4 gives a DISPLAY alarm alone, and
    // without remindByMinutes the lead is the 2 days.
    appendEvent(makeEvent({.toDoDaysAhead = 9,
                           .month = 13,
                           .day = 15,
                           .year = 1,
                           .hour = 23,
                           .minute = 59,
                           .reminderOn = 1,
                           .reminderKind = 4,
                           .daysBefore = 2,
                           .soundFile = "DEFAULT.WAV",
                           .name = "Monthly"}));
    const std::string text = exportOf();
    // The text no longer needs the table, so it is emptied before an ASSERT below can leave the
    // test early.
    clearEvents();

    icalcomponent* parsed = icalparser_parse_string(text.c_str());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(parsed), 0) << text;
    EXPECT_EQ(icalcomponent_count_components(parsed, ICAL_VEVENT_COMPONENT), 3);
    icalcomponent_free(parsed);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("export-" + std::to_string(::getpid()) + ".ics");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(file, std::ios::binary) << text;
    const std::string command = std::string(Python) + " -c \"$NUDGELET_SCRIPT\" " + file.string();
    // The script travels in the environment: the shell expands the quoted variable to one argument
    // and leaves the script's own quotes and line breaks alone.
    setenv("NUDGELET_SCRIPT", Script, 1);
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << out;
    std::filesystem::remove(file);
    EXPECT_EQ(out,
              "Christmas|2000-12-25T00:00:00|FREQ=YEARLY|[]|14\n"
              "Rent, flat; 日本|2026-01-31T09:05:00|FREQ=MONTHLY;UNTIL=20261231T235959|"
              "[('DISPLAY', '-1 day, 23:30:00'), ('AUDIO', '-1 day, 23:30:00')]|3\n"
              "Monthly|2000-01-15T23:59:00|FREQ=MONTHLY|[('DISPLAY', '-2 days, 0:00:00')]|9\n");
}

}  // namespace
