// The calendar file's name, reading and writing it, and its backup.
#include "model/calendar_file.h"

#include "model/event_identity.h"
#include "model/safe_file.h"

// Reads, saves and backs up the calendar file under the name kept here, or the default name when
// none is set. Reading may fall back to the default file, while saving goes by the name alone.
// Interrupted saves have to be completed before the backup and the read.
OwnedText calendarFileName;

std::string currentCalendarName()
{
    return calendarFileName.value_or(DefaultCalendarName);
}

CalendarFileText readCalendarFile()
{
    CalendarFileText read;
    if (calendarFileName) {
        read.text = readWholeFile(*calendarFileName);
        if (read.text) {
            // Identities are taken from the same name as the text, so that the two belong
            // together.
            read.identities = readIdentities(*calendarFileName);
            return read;
        }
        read.namedUnreadable = true;
    }
    read.text = readWholeFile(DefaultCalendarName);
    if (read.text)
        read.identities = readIdentities(DefaultCalendarName);
    return read;
}

bool writeCalendarFile(const Settings& settings, MinimisedFlags minimised)
{
    // Written to a new file and renamed over the old one: a failed write keeps the old file.
    const std::string name = currentCalendarName();
    if (!replaceFileContents(name, formatCalendar(settings, minimised)))
        return false;
    // Written only once the calendar is in place; its outcome does not change the result.
    writeIdentities(name);
    return true;
}

void completeInterruptedSave()
{
    completeInterruptedReplacement(currentCalendarName());
    if (calendarFileName)
        completeInterruptedReplacement(DefaultCalendarName);
}

void backupCalendar()
{
    const std::optional<std::string> text = readWholeFile(currentCalendarName());
    // An unreadable file leaves the earlier backup untouched.
    if (!text)
        return;
    replaceFileContents(BackupCalendarName, *text);
}

void backupCalendar(const CalendarFileText& read)
{
    if (read.text && !read.namedUnreadable)
        replaceFileContents(BackupCalendarName, *read.text);
}
