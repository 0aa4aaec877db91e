// --sync-setup and --sync: the calendar's sync with a CalDAV collection, without a display.
// Each gives the program's exit status; messages go to standard error, the sync's summary
// line to standard output.
#pragma once

#include <string>

// Stores url and user for calendar and asks for the password once: on the terminal without
// echo, or as one line of standard input.
int setUpSync(const std::string& url, const std::string& user, const std::string& calendar);
// Syncs calendar once (or has the Nudgelet running on it sync now).
int syncCalendar(const std::string& calendar);
