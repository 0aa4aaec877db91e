// The structure of an iCalendar text before libical reads it: its content lines unfolded and
// numbered, the VCALENDARs and their components checked for BEGIN and END, depth and version,
// so that a broken file is refused with the line at fault and each entry can be read alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One component directly inside a VCALENDAR (a VEVENT, VTODO, VTIMEZONE...), as text that
// libical can read on its own.
struct ComponentText {
    std::string name;       // upper case: "VEVENT"
    std::string text;       // its unfolded lines from BEGIN to END, each ending in "\r\n"
    std::size_t firstLine;  // its BEGIN line's number in the file
    bool sound = true;      // false when a line of it is not a content line
};

struct CalendarText {
    std::vector<ComponentText> components;
};

struct ICalStructure {
    std::optional<std::string> error;  // "line N: ..." when the file is refused
    std::vector<CalendarText> calendars;
};

ICalStructure scanICalendar(std::string_view text, std::size_t maxDepth);
