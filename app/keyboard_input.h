// The calendar window's keyboard: Page Up and Page Down browse the months as the navigation
// marks do, Home shows today's month, the arrow keys move a day cursor (hidden until the first
// arrow key), and Enter or Space opens the cursor's day as a double-click does. Every other
// key, and these with Alt or Ctrl, go on to the frame (menu mnemonics, F10, the system menu).
#pragma once

#include "platform/pm.h"

// WM_CHAR: TRUE when the key was one of the calendar's, else default processing.
MRESULT onChar(HWND client, MPARAM mp1, MPARAM mp2);

// The day the cursor moves to from day of the displayed month by offset days, with the
// year and month it lies in: across the month's ends into the next or the previous month.
struct CursorDate {
    int year;
    int month;
    int day;
};
CursorDate cursorMovedBy(int year, int month, int day, int offset);
