// --export and --import: the calendar file and iCalendar files without a display. Each says
// what it did in one line on standard error and gives the program's exit status.
#pragma once

#include <string>

// Writes the calendar's events to icsFile ("-": standard output). The calendar file stays
// byte for byte as it is; the events' identities are kept in their state file.
int exportCalendar(const std::string& icsFile, const std::string& calendar);
// Merges the entries of icsFile ("-": standard input) into the calendar, after its backup. A
// refused iCalendar file leaves the calendar untouched.
int importCalendar(const std::string& icsFile, const std::string& calendar);
