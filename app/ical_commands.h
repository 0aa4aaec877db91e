// --export and --import: the calendar file and iCalendar files without a display. Each says
// what it did in one line on standard error and gives the program's exit status.
#pragma once

#include <string>

// Writes the calendar's events to icsFile ("-": standard output). The calendar file stays
// byte for byte as it is; the events' identities are kept in their state file.
int exportCalendar(const std::string& icsFile, const std::string& calendar);
// Merges the entries of icsFile ("-": standard input) into the calendar, after its backup. A
// refused iCalendar file leaves the calendar untouched. While a Nudgelet runs on the calendar,
// the file is handed to it (the "import" request), so that its next save does not lose the
// import; otherwise the calendar is claimed for the time of the import.
int importCalendar(const std::string& icsFile, const std::string& calendar);

// The verb of the request that hands a running Nudgelet an iCalendar file by its path.
inline constexpr const char* ImportRequest = "import";

// The running program's side: merges icsFile into the table and sorts it. ok with the summary
// line, or not with the reason; the caller repaints and saves.
struct ImportAnswer {
    bool ok = false;
    std::string text;
};
ImportAnswer importIntoTable(const std::string& icsFile, int daysAhead);
