// The two arguments every Linux program answers without starting: --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* VersionText = "Nudgelet 1.00\n";
inline constexpr const char* UsageText =
    "Usage: nudgelet [CALENDAR-FILE]\n"
    "A month calendar, a To Do list and reminders.\n"
    "\n"
    "CALENDAR-FILE is the one calendar file to read at start-up and to write back at exit and\n"
    "on Save; without it, DEFAULT.CAL in the current directory. Before reading it, Nudgelet\n"
    "copies it to BACKUP.CAL in the current directory. Any argument other than those below\n"
    "names a calendar file (./--help names a file called --help). A start on a file that a\n"
    "running Nudgelet has open brings that program's windows to the front instead.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --autostart on [CALENDAR-FILE]\n"
    "             start Nudgelet at login on CALENDAR-FILE (DEFAULT.CAL in the current\n"
    "             directory without it), in the current directory\n"
    "  --autostart off\n"
    "             no longer start at login\n"
    "  --autostart\n"
    "             say whether Nudgelet starts at login, and on which calendar\n"
    "\n"
    "See nudgelet(1) for the calendar file's format.\n";

// For exactly one argument "--help" or "--version", the text to print before exiting with
// status 0; none for any other command line, which names a calendar file (or too many).
std::optional<std::string> informationRequested(const std::vector<std::string>& arguments);
