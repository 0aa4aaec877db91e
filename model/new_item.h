// The event a user adds on a day, before the event editor opens on it.
#pragma once

#include "model/event.h"

#include <memory>

inline constexpr const char* NewItemName = "New item";
inline constexpr const char* DefaultSoundFile = "DEFAULT.WAV";
// Its reminder: both visual and audible, this many days before.
constexpr std::uint8_t NewItemDaysBefore = 3;

// "New item" on the day at 00:00, on the To Do list daysAhead days ahead, reminded both ways
// three days before with DEFAULT.WAV; none when memory cannot be obtained.
std::unique_ptr<Event> makeNewItem(int month, int day, int year, int daysAhead);
