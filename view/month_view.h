// The month view: the title with its navigation marks, the weekday row and the 6 x 7 day grid
// of the displayed month, drawn into the calendar window or into a sample calendar.
#pragma once

#include "platform/pm.h"

// Draws the displayed month into target's whole rectangle; only update is filled with the
// background first. When calendarWindow is set, the grid geometry of this paint is left in
// viewState for pointer input; a sample calendar's paint leaves it alone.
void paintMonthView(HPS hps, HWND target, PCRECTL update, BOOL calendarWindow);

// WM_PAINT of the calendar window: paints the month view into what is invalid.
MRESULT paintCalendarWindow(HWND hwnd);

// Converts 00:00 local time of the 1st of month (1-12) in year to calendar time and back,
// leaving daylight saving to the C library. Gives the weekday (0 = Sunday) or -1 when the
// library cannot convert the date.
int weekdayOfFirst(int year, int month);

// The conversion paintMonthView uses; tests put a failing one in its place.
using FirstWeekdayConversion = int (*)(int year, int month);
extern FirstWeekdayConversion firstWeekdayConversion;

// The month view as a screen reader reads it (WM_QUERYACCESSINFO of the calendar window): a
// table named by its month, of 42 cells (six weeks of seven days, from the top left), each day
// named in words with its weekday, "today" and its events; the keyboard's day cursor focused.
MRESULT describeMonthView(HWND client, PACCESSINFO info, SHORT item);
// The cell (0-41) of day in the displayed month.
SHORT monthViewCellOf(int day);
