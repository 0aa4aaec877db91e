// The iCalendar commands: the calendar file read and written as the program does, without
// windows, and every message on standard error.
#include "app/ical_commands.h"

#include "app/calendar_command.h"
#include "app/requests.h"
#include "ical/icalendar.h"
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_identity.h"
#include "model/event_table.h"
#include "model/icalendar_merge.h"
#include "model/safe_file.h"
#include "platform/pm_instance.h"
#include "platform/pm_module.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unistd.h>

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

// What the iCalendar room reads from text; a reading refused with the reason where its module
// cannot be opened.
ICalReading readText(const std::string& text)
{
    try {
        return readICalendar(text, std::time(nullptr));
    } catch (const ModuleUnavailable& unavailable) {
        ICalReading refused;
        refused.error = unavailable.what();
        return refused;
    }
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
    std::string text;
    try {
        text = formatICalendar(entries);
    } catch (const ModuleUnavailable& unavailable) {
        say(std::string(unavailable.what()) + "; nothing was exported");
        return 1;
    }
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

namespace {

// The claim this command holds on the calendar while it imports, given up when it ends.
struct HeldClaim {
    HCLAIM handle = NULLHANDLE;
    ~HeldClaim()
    {
        if (handle != NULLHANDLE)
            InstReleaseClaim(handle);
    }
};

// Standard input, which a running Nudgelet cannot read, kept in a file of this user's alone
// for the time of the request.
struct StdinCopy {
    std::string path;
    ~StdinCopy()
    {
        if (!path.empty())
            ::unlink(path.c_str());
    }
    bool make(const std::string& text)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nudgelet-import-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());  // mode 0600
        if (fd < 0)
            return false;
        path = pattern;
        const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        return ::close(fd) == 0 && written;
    }
};

enum class HandOff {
    Done,
    Failed,
    ImportHere
};

// Hands icsFile to the Nudgelet that runs on calendar, or claims calendar for this import.
HandOff handToRunningCopy(const std::string& icsFile, const std::string& text,
                          const std::string& calendar, HeldClaim& claim)
{
    StdinCopy copy;
    std::string path = icsFile;
    if (icsFile == Stream) {
        if (InstQueryHolder(calendar.c_str()) == 0)
            path.clear();  // nothing to hand it to, as far as can be told
        else if (!copy.make(text))
            return HandOff::ImportHere;
        else
            path = copy.path;
    }
    std::error_code error;
    const std::string absolute =
        path.empty() ? std::string() : std::filesystem::absolute(path, error).string();
    const std::string request = std::string(ImportRequest) + " " + absolute;
    char answer[1024] = "";
    const ULONG found = InstClaimFile(calendar.c_str(), NULLHANDLE, request.c_str(), ClaimAnswerMs,
                                      &claim.handle, answer, sizeof answer);
    const unsigned long holder = InstQueryHolder(calendar.c_str());
    switch (found) {
    case CLAIM_ANSWERED:
        say(answer);
        return HandOff::Done;
    case CLAIM_REFUSED:
        say(calendar + " is open in Nudgelet (process " + std::to_string(holder) +
            "), which did not import: " + answer);
        return HandOff::Failed;
    case CLAIM_NOANSWER:
        say(calendar + " is open in Nudgelet (process " + std::to_string(holder) +
            "), which does not answer (" + answer + "); nothing was imported");
        return HandOff::Failed;
    default:
        // Held (no message loop takes requests here: the claim only keeps a start off the
        // file while it is written), or no place for claims: imported here.
        return HandOff::ImportHere;
    }
}

}  // namespace

int importCalendar(const std::string& icsFile, const std::string& calendar)
{
    std::string problem;
    const std::optional<std::string> text = readIcs(icsFile, problem);
    if (!text) {
        say(icsFile + ": " + problem + "; nothing was imported");
        return 1;
    }
    const ICalReading reading = readText(*text);
    if (reading.error) {
        say(icsFile + ": " + *reading.error + "; nothing was imported");
        return 1;
    }
    HeldClaim claim;
    switch (handToRunningCopy(icsFile, *text, calendar, claim)) {
    case HandOff::Done:
        return 0;
    case HandOff::Failed:
        return 1;
    case HandOff::ImportHere:
        break;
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

ImportAnswer importIntoTable(const std::string& icsFile, int daysAhead)
{
    std::string problem;
    const std::optional<std::string> text = readIcs(icsFile, problem);
    if (!text)
        return {false, icsFile + ": " + problem + "; nothing was imported"};
    const ICalReading reading = readText(*text);
    if (reading.error)
        return {false, icsFile + ": " + *reading.error + "; nothing was imported"};
    return {true, importSummary(reading, mergeEntries(reading.entries, daysAhead))};
}
