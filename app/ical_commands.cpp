// The iCalendar commands: the calendar file read and written as the program does, without
// windows, and every message on standard error.
#include "app/ical_commands.h"

#include "app/calendar_command.h"

#include "ical/icalendar.h"
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_identity.h"
#include "model/event_table.h"
#include "model/icalendar_merge.h"
#include "model/safe_file.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <iterator>

namespace {

constexpr const char* Stream = "-";

std::optional<std::string> readIcs(const std::string& icsFile, std::string& problem)
{
    if (icsFile == Stream) {
        std::string text;
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            text.append(buffer, got);
            if (text.size() > MaxICalendarBytes)
                break;  // the reader refuses it as too large
        }
        return text;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(icsFile, error);
    if (!error && size > MaxICalendarBytes)
        return std::string(MaxICalendarBytes + 1, ' ');  // refused as too large, unread
    std::optional<std::string> text = readWholeFile(icsFile);
    if (!text)
        problem = "cannot be read";
    return text;
}

std::string counted(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string importSummary(const ICalReading& r, const MergeCounts& c)
{
    std::string line = "imported " + counted(c.added, "event", "events") + " (" +
                       std::to_string(c.nextDateOnly) + " as their next date only), updated " +
                       std::to_string(c.updated) + ", skipped " + std::to_string(r.withoutDate) +
                       " without a date, " + std::to_string(c.didNotFit) + " did not fit";
    const struct {
        std::size_t count;
        const char* one;
        const char* many;
    } more[] = {
        {c.unchanged, "unchanged", "unchanged"},
        {r.unreadable, "unreadable skipped", "unreadable skipped"},
        {r.repeatedUid, "repeated UID (the last kept)", "repeated UIDs (the last kept)"},
        {r.localTimeAssumed, "in an unknown time zone read as local time",
         "in an unknown time zone read as local time"},
        {r.alarmsNotHeld, "alarm not held", "alarms not held"},
        {c.datesClamped, "date moved into the calendar's range",
         "dates moved into the calendar's range"},
    };
    for (const auto& m : more)
        if (m.count > 0)
            line += ", " + counted(m.count, m.one, m.many);
    return line;
}

}  // namespace

int exportCalendar(const std::string& icsFile, const std::string& calendar)
{
    const OpenCalendar open = openCalendar(calendar);
    if (!open.exists) {
        say(calendar + ": the calendar file cannot be read; nothing was exported");
        return 1;
    }
    if (!open.usable)
        return 1;
    std::vector<ICalEntry> entries;
    for (unsigned p = 0; p < eventCount(); ++p)
        entries.push_back(entryOf(*eventAt(static_cast<std::uint8_t>(p))));
    const std::string text = formatICalendar(entries);
    if (icsFile == Stream) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            say("standard output could not be written");
            return 1;
        }
    } else if (!replaceFileContents(icsFile, text)) {
        say(icsFile + ": cannot be written; nothing was exported");
        return 1;
    }
    // The UIDs just given stay with their events for the next export or import.
    writeIdentities(calendar);
    say("exported " + counted(entries.size(), "event", "events"));
    return 0;
}

int importCalendar(const std::string& icsFile, const std::string& calendar)
{
    std::string problem;
    const std::optional<std::string> text = readIcs(icsFile, problem);
    if (!text) {
        say(icsFile + ": " + problem + "; nothing was imported");
        return 1;
    }
    const ICalReading reading = readICalendar(*text, std::time(nullptr));
    if (reading.error) {
        say(icsFile + ": " + *reading.error + "; nothing was imported");
        return 1;
    }
    // As at start-up: a save a kill interrupted is completed, then the backup is made.
    replaceText(calendarFileName, calendar);
    completeInterruptedSave();
    backupCalendar();
    OpenCalendar open = openCalendar(calendar);
    if (!open.usable) {
        say(calendar + ": not written over; nothing was imported");
        return 1;
    }
    // A calendar that does not exist yet starts empty, with the default settings.
    const MergeCounts counts = mergeEntries(reading.entries, open.settings.DaysInAdvance);
    if (!writeCalendarFile(open.settings, open.minimised)) {
        say(calendar + ": the calendar file cannot be written; it is unchanged");
        return 1;
    }
    say(importSummary(reading, counts));
    return 0;
}
