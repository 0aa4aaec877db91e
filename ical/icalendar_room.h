// What the iCalendar module (libnudgelet-ical.so) gives the program: the functions of
// icalendar.h, which the door (icalendar_door.cpp) calls through this table.
#pragma once

#include "ical/icalendar.h"

struct ICalendarRoom {
    std::string (*format)(const std::vector<ICalEntry>& entries);
    std::string (*update)(std::string_view serverText, const ICalEntry& entry);
    ICalReading (*read)(std::string_view text, std::time_t now);
};
constexpr unsigned ICalendarRoomVersion = 1;
