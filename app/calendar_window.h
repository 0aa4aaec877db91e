// The calendar window: the client of class "Nudgelet", its procedure and what it handles.
//
// WM_PAINT       the month view
// WM_TIMER       the minute clock's tick
// WM_COMMAND     the commands of menu 2 (action bar and pop-up menu)
// WM_CLOSE       saves the calendar; the program ends only when that succeeded
// WM_PRESPARAMCHANGED  a font dropped on the window repaints it
#pragma once

#include "platform/pm.h"

inline constexpr PCSZ CalendarClass = "Nudgelet";

MRESULT calendarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
