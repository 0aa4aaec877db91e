// The quick reminder: the events of one day listed in the box at the lower right of the
// calendar grid, drawn straight to the window when the pointer comes over a day.
#pragma once

#include "platform/pm.h"

#include <cstddef>

// "(month/day)" and two blanks, in front of the first event line.
inline constexpr const char* QuickReminderCaption = "(%d/%d)  ";
// The most characters of an event's name the box shows.
inline constexpr std::size_t QuickReminderNameChars = 85;

// Fills the quick reminder box and lists the events of day of the displayed month in it, one
// line each, below one another from the caption's right edge, until the client's bottom.
void drawQuickReminder(HWND client, int day);
