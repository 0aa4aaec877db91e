// The calendar window: the client of class "Nudgelet", its procedure and what it handles.
//
// WM_PAINT       the month view
// WM_TIMER       the minute clock's tick
// WM_COMMAND     the commands of menu 2 (action bar and pop-up menu)
// WM_CLOSE       saves the calendar; the program ends only when that succeeded
// WM_PRESPARAMCHANGED  a font dropped on the window repaints it
// WM_MOUSEMOVE   the quick reminder of the day under the pointer
// WM_BUTTON1CLICK  the month navigation marks
// WM_BUTTON1DBLCLK  the event list of the day
// WM_BUTTON2DOWN, WM_BUTTON2DBLCLK  dragging the window, its frame controls off and on
// WM_BUTTON3MOTIONSTART, WM_BUTTON3CLICK  the pop-up menu
// WM_INSTANCEREQUEST  a request of a later start on the same calendar file (requests.h)
#pragma once

#include "platform/pm.h"

inline constexpr PCSZ CalendarClass = "Nudgelet";

MRESULT calendarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
