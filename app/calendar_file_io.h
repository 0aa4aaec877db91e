// The calendar file with the windows: reading it applies fonts, To Do colours and window
// placement at once and reports every failure in a message box; saving it measures the
// frames and fonts first.
#pragma once

#include "common/captions.h"
#include "model/calendar_file.h"

inline constexpr const char* OpenNamedMessage =
    "Error opening specified calendar file!  Using local default calendar file.";
inline constexpr const char* OpenDefaultMessage =
    "Error opening default calendar file!\n\nThis may be because you are running this "
    "application for the first time.  The built-in defaults will be used.";
inline constexpr const char* WriteMessage =
    "Error writing calendar file!  Your data was NOT saved!  Please address this problem and "
    "try again.";

// Reads the current calendar file (or DEFAULT.CAL when the named one cannot be read) over the
// settings and the event table; applies fonts, To Do colours and window placement as it reads
// them, and sets viewState's minimised flags. Every failure is shown in a message box.
void loadCalendar();
// The same over a text readCalendarFile has read.
void loadCalendar(const CalendarFileText& read);
// Copies the current calendar file to BACKUP.CAL and loads it, from one read of the file.
void backUpAndLoadCalendar();
// Writes settings, window placement, fonts and events to the current calendar file. On any
// failure the old file stays as it was, the error is shown and the result is false.
bool saveCalendar();
// Shows the bad-line message for a line of the calendar file; returns once it is closed.
void reportLineError(int lineNumber);
// Minimises the windows that the calendar file read last says were minimised (the To Do window
// once its list is made).
void minimiseAsRead();
// The same for the To Do window alone.
void minimiseToDoAsRead();
// Gives the To Do list the font of the settings, if they have one.
void applyToDoFont();
