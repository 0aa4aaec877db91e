// The To Do window completed after the calendar window's first picture.
#pragma once

#include "platform/pm.h"

// A display that never shows the calendar window (a window covering the whole screen above
// it) does not keep the To Do window from being completed: this timer of the calendar window
// completes it after a while in any case.
constexpr ULONG ToDoWindowTimerId = 1004;
constexpr ULONG ToDoWindowWaitMs = 2000;

// The To Do window's list, filled, and the window shown or hidden and minimised as the
// calendar file says: once the calendar window is on the screen (its WM_APPEARED), or at
// once by startUp when the calendar window starts minimised, so that nothing of it delays the
// calendar window's first picture. Does nothing after the first time.
void completeToDoWindow();
// Starts the timer above on the calendar window's client; completeToDoWindow stops it.
void awaitCalendarOnScreen(HWND calendarClient);
