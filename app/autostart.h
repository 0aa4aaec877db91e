// Starting at login: `nudgelet --autostart on [CALENDAR]` writes an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/nudgelet.desktop) that starts the program on that calendar,
// `--autostart off` removes it, `--autostart` alone says whether it is there. Answered before
// the window layer starts, so it needs no display.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* AutostartOnText = "Nudgelet starts at login on %s\n(%s)\n";
inline constexpr const char* AutostartOtherText =
    "Nudgelet starts at login through an entry it did not write:\n%s\n";
inline constexpr const char* AutostartOffText = "Nudgelet does not start at login.\n";
inline constexpr const char* AutostartRemovedText = "Nudgelet no longer starts at login.\n";
inline constexpr const char* AutostartUsage =
    "nudgelet: use --autostart on [CALENDAR-FILE], --autostart off or --autostart alone.\n";
inline constexpr const char* AutostartBadPathText =
    "nudgelet: %s cannot go into a desktop entry: a path of the entry holds a control "
    "character or is not UTF-8.\n";
inline constexpr const char* AutostartWriteError = "nudgelet: cannot write %s: %s\n";
inline constexpr const char* AutostartRemoveError = "nudgelet: cannot remove %s: %s\n";
inline constexpr const char* AutostartNoConfigHome =
    "nudgelet: neither XDG_CONFIG_HOME nor HOME is set; there is no autostart folder.\n";

// What the entry is made of: the program, the calendar it opens and the folder it runs in
// (where it keeps BACKUP.CAL, and finds DEFAULT.CAL), all absolute.
struct AutostartEntry {
    std::string executable;
    std::string calendar;
    std::string folder;
};

// The entry's text, or none when a path cannot be written into it (a control character, or
// bytes that are not UTF-8). Each path reaches the Exec line as one quoted argument, so no
// path can add an argument or a command of its own.
std::optional<std::string> autostartEntryText(const AutostartEntry& entry);

// The calendar named by the X-Nudgelet-Calendar line of an entry's text; none in an entry we
// did not write.
std::optional<std::string> autostartCalendar(const std::string& text);

// For a command line beginning with --autostart, does what it asks, prints the answer (errors
// on standard error) and gives the exit status; none for any other command line. executable is
// the running program's absolute path; a calendar named relatively is taken from the current
// folder.
std::optional<int> runAutostartCommand(const std::vector<std::string>& arguments,
                                       const std::string& executable);
