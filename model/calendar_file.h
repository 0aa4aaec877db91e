// The calendar file as a file: its name, reading its text, writing it safely, and the backup
// made before it is read. What the windows make of it is the shell's (app/calendar_file_io.h).
#pragma once

#include "model/calendar_text.h"

#include <optional>
#include <string>

// The current calendar file; absent means DefaultCalendarName. Set through replaceText.
extern OwnedText calendarFileName;

inline constexpr const char* DefaultCalendarName = "DEFAULT.CAL";
inline constexpr const char* BackupCalendarName = "BACKUP.CAL";

// The name of the file that is read and written: the current one, or DEFAULT.CAL.
std::string currentCalendarName();

// The text loadCalendar reads, and which of the files could not be read.
struct CalendarFileText {
    bool namedUnreadable = false;     // a calendar file was named and could not be read
    std::optional<std::string> text;  // none when DEFAULT.CAL could not be read either
    std::string identities;           // the state file's text for the file that was read
};
// Reads the current calendar file's text, or DEFAULT.CAL's when the named one cannot be read.
// The name stays set either way, so that later saves still go to the named file.
CalendarFileText readCalendarFile();

// Writes the settings, the minimised flags and the events to the current calendar file, then
// the events' identities to their state file (model/event_identity.h). On any failure of the
// calendar file the old file stays as it was and the result is false; a failure of the state
// file only means new UIDs at the next run.
bool writeCalendarFile(const Settings& settings, MinimisedFlags minimised);

// Completes a save of the current calendar file (and of DEFAULT.CAL, which is read when the
// named file cannot be) that a kill or a failure interrupted while it overwrote the file in
// place, so that the backup and the read that follow see one whole calendar. Silent.
void completeInterruptedSave();

// Copies the current calendar file to BACKUP.CAL; silent, also when it fails.
void backupCalendar();
// The same from the text readCalendarFile has just read, so that the file is opened once: a
// text of DEFAULT.CAL read in place of a named file that could not be read is no backup of
// the current file, and none is made.
void backupCalendar(const CalendarFileText& read);
