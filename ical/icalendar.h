// iCalendar text in and out, through libical. This room alone knows libical: it turns the
// mapping's entries (model/icalendar_mapping.h) into a VCALENDAR and a VCALENDAR into entries,
// resolving time zones to local wall time and recurrences to what the event record holds.
#pragma once

#include "model/icalendar_mapping.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest file the importer reads; a calendar of 254 events is a small fraction of it.
constexpr std::size_t MaxICalendarBytes = 16u * 1024 * 1024;
// Deepest nesting of components the importer accepts (a VALARM in a VEVENT in a VCALENDAR is
// three).
constexpr std::size_t MaxComponentDepth = 8;

// The text of a VCALENDAR with one VEVENT for each entry, lines ending in CR LF.
std::string formatICalendar(const std::vector<ICalEntry>& entries);

// What a file gave: its entries, one per UID in the order of the file, and the count of each
// kind of loss; or, for a file that is refused as a whole, the message naming its line.
struct ICalReading {
    std::optional<std::string> error;
    std::vector<ImportedEntry> entries;
    std::size_t withoutDate = 0;       // entries without a date, skipped
    std::size_t unreadable = 0;        // entries that could not be read, skipped
    std::size_t repeatedUid = 0;       // a UID given again without RECURRENCE-ID: the last won
    std::size_t localTimeAssumed = 0;  // a TZID neither the file nor the system knows
    std::size_t alarmsNotHeld = 0;     // alarms whose trigger the record cannot hold
};

// Reads an iCalendar text. now is the moment "next occurrence" counts from; local time is the
// process's (TZ when set, else /etc/localtime).
ICalReading readICalendar(std::string_view text, std::time_t now);
