// The command line: --help and --version, the iCalendar commands that run without a display,
// and the calendar file the program itself opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* VersionText = "Nudgelet 1.00\n";
inline constexpr const char* UsageText =
    "Usage: nudgelet [CALENDAR-FILE]\n"
    "       nudgelet --export FILE.ics [CALENDAR-FILE]\n"
    "       nudgelet --import FILE.ics [CALENDAR-FILE]\n"
    "A month calendar, a To Do list and reminders.\n"
    "\n"
    "CALENDAR-FILE is the one calendar file to read at start-up and to write back at exit and\n"
    "on Save; without it, DEFAULT.CAL in the current directory. Before reading it, Nudgelet\n"
    "copies it to BACKUP.CAL in the current directory. Any argument other than those below\n"
    "names a calendar file; an argument that begins with -- and is none of them is refused\n"
    "(./--help names a file called --help). A start on a file that a running Nudgelet has\n"
    "open brings that program's windows to the front instead.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --export FILE.ics [CALENDAR-FILE]\n"
    "             write the calendar's events to FILE.ics as iCalendar (- for standard\n"
    "             output), without a window; the calendar file stays as it is\n"
    "  --import FILE.ics [CALENDAR-FILE]\n"
    "             add the events of FILE.ics (- for standard input) to the calendar, without\n"
    "             a window; events it already holds, by their UID, are updated instead. A\n"
    "             Nudgelet running on the calendar file is handed the file and merges it\n"
    "  --autostart on [CALENDAR-FILE]\n"
    "             start Nudgelet at login on CALENDAR-FILE (DEFAULT.CAL in the current\n"
    "             directory without it), in the current directory\n"
    "  --autostart off\n"
    "             no longer start at login\n"
    "  --autostart\n"
    "             say whether Nudgelet starts at login, and on which calendar\n"
    "\n"
    "See nudgelet(1) for the calendar file's format.\n";

// What the command line asks for.
struct CommandLine {
    enum class Action {
        Run,        // the program, on the calendar file(s) in files
        Print,      // text on standard output, status 0
        Usage,      // text on standard error, status 2: nothing is opened or written
        Export,     // icsFile from the calendar in files (none: DEFAULT.CAL)
        Import,     // icsFile into the calendar in files
        Autostart,  // --autostart and its arguments (app/autostart.h)
    };
    Action action = Action::Run;
    std::string text;
    std::string icsFile;
    std::vector<std::string> files;
};

CommandLine readCommandLine(const std::vector<std::string>& arguments);
