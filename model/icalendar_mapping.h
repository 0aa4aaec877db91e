// The mapping between an event and an iCalendar entry, both ways, as plain data: what an
// exported VEVENT holds (ICalEntry) and how an imported one becomes an event. No library and
// no file here: the iCalendar room (ical/) turns an ICalEntry into text and text into
// ICalEntry, and the import and the sync put the events it gives into the table.
//
// The mapping (doc/icalendar.md gives the same table for readers):
//
//   event field                  iCalendar
//   ---------------------------  ---------------------------------------------------------
//   name                         SUMMARY (imported: cut to 80 characters, "=" and control
//                                characters blanked, blanks at its ends dropped); a name
//                                SUMMARY cannot give back: X-NUDGELET-NAME
//   year, month, day, hour,      DTSTART, floating local time;
//   minute                       month 13:          RRULE:FREQ=MONTHLY;UNTIL=<year>1231T235959,
//                                                   DTSTART in January of the year
//                                year 1:            RRULE:FREQ=YEARLY, DTSTART in 2000
//                                month 13 + year 1: RRULE:FREQ=MONTHLY, DTSTART January 2000
//                                a date DTSTART cannot give back: X-NUDGELET-DATE
//   reminderOn                   a VALARM (none when off); other values than 0 and 1:
//                                X-NUDGELET-REMINDER
//   reminderKind                 4: VALARM ACTION:DISPLAY, 5: ACTION:AUDIO, 6: both;
//                                off, or another value: X-NUDGELET-REMINDER-KIND
//   remindByMinutes,             the alarms' TRIGGER: -PT{minutesBefore}M when by minutes,
//   minutesBefore, daysBefore    -P{daysBefore}D when by days; the lead not in use, and all
//                                three when off or for a lead of 0 (a trigger of no length):
//                                X-NUDGELET-BY-MINUTES, -MINUTES-BEFORE, -DAYS-BEFORE
//   soundFile                    an absolute path: ATTACH (its file URI) of the AUDIO alarm;
//                                otherwise X-NUDGELET-SOUND
//   onToDoList                   X-NUDGELET-TODO (a VTODO imports with 1)
//   completed                    X-NUDGELET-COMPLETED (a VTODO: STATUS:COMPLETED)
//   toDoDaysAhead                X-NUDGELET-TODO-DAYS
//   (the UID)                    UID
//
// An import reads the X-NUDGELET- values first and then the standard properties over them:
// a value of ours that another program's edit has made untrue (a changed SUMMARY, DTSTART
// or alarm) gives way to what the standard properties now say.
#pragma once

#include "model/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Longest name an imported SUMMARY gives, in characters: the editor's limit.
constexpr std::size_t MaxImportedNameChars = 80;
// The years an imported date is kept within, the editor's range.
constexpr int FirstImportedYear = 1900;
constexpr int LastImportedYear = 2200;
// The year every-year events are exported in: a leap year, so that 29 February exists.
constexpr int EveryYearExportYear = 2000;

inline constexpr const char* ExtraPrefix = "X-NUDGELET-";

// A wall-clock time in the local zone, as the event record holds it.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// The repetitions the record holds.
enum class Repetition {
    None,
    EveryMonthOfYear,  // FREQ=MONTHLY;UNTIL the end of the start's year
    EveryYear,         // FREQ=YEARLY
    EveryMonth,        // FREQ=MONTHLY without end
};

// One VALARM: its TRIGGER as a lead before the start, in minutes or in whole days.
struct AlarmLead {
    bool inDays = false;
    int amount = 0;
    friend bool operator==(const AlarmLead&, const AlarmLead&) = default;
};

// What an exported VEVENT holds, and what an imported VEVENT or VTODO gives once the room has
// resolved its time zone and its recurrence to what the record can hold.
struct ICalEntry {
    std::string uid;
    std::optional<std::string> summary;
    LocalTime start;
    Repetition repetition = Repetition::None;
    std::optional<AlarmLead> display;   // ACTION:DISPLAY
    std::optional<AlarmLead> audio;     // ACTION:AUDIO
    std::optional<std::string> attach;  // ATTACH of the AUDIO alarm
    // X-NUDGELET- properties by their name after the prefix ("TODO", "SOUND"...), in order.
    std::vector<std::pair<std::string, std::string>> extras;
    bool toDo = false;      // imported from a VTODO
    bool toDoDone = false;  // a VTODO with STATUS:COMPLETED
};

// An entry read from a file, with what it lost on the way.
struct ImportedEntry {
    ICalEntry entry;
    bool nextDateOnly = false;  // a repetition the record cannot hold: its next date only
};

// The event's values in the order of an event line, so that the mapping builds an event in one
// place.
struct EventValues {
    long onToDoList = 0, completed = 0, toDoDaysAhead = 0, month = 0, day = 0, year = 0, hour = 0,
         minute = 0, reminderOn = 0, reminderKind = 0, remindByMinutes = 0, minutesBefore = 0,
         daysBefore = 0;
    OwnedText soundFile, name;
    friend bool operator==(const EventValues&, const EventValues&) = default;
};
EventValues valuesOf(const Event& event);
// A new event with these values and uid; none when memory cannot be obtained.
std::unique_ptr<Event> makeEventFrom(const EventValues& values, const std::string& uid);
// The values an imported event starts from when no event of its UID is in the table: those of
// a new item, without reminder, shown on the To Do list only for a VTODO.
EventValues importDefaults(bool toDo, int daysAhead);

// The entry an event exports as; the event is given a UID when it has none.
ICalEntry entryOf(Event& event);
// The values an imported entry gives, over base (the event of its UID already in the table,
// or importDefaults). clamped, when given, tells whether the date had to be moved into the
// years and days the record holds.
EventValues valuesFromEntry(const ICalEntry& entry, const EventValues& base,
                            bool* clamped = nullptr);

// A name as the calendar file can hold it: "=" and control characters (CR, LF, 0x1A...)
// blanked, cut to MaxImportedNameChars characters.
std::string importedName(std::string_view summary);
// The file URI of an absolute path ("file:///..."), and the path of a file URI; none for any
// other URI or a path the calendar file cannot hold (a comma, "=", a control character).
std::string fileUri(std::string_view path);
std::optional<std::string> pathOfFileUri(std::string_view uri);
// Whether year, month, day, hour and minute make a real date and time (month 1-12).
bool realDate(const LocalTime& time);
