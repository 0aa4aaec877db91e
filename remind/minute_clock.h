// The minute clock: PM timer 1000 on the calendar client, ticking at every full minute of the
// system clock, and the due check each tick runs over the event table.
#pragma once

#include "platform/pm.h"
#include "remind/minute_timer.h"

// The calendar window's WM_TIMER. After the first, shortened interval the clock goes on with
// the period of one minute; a tick that finds itself off the minute (the machine slept, or its
// clock was set) aligns the clock again. Unless reminders are suppressed, every event whose
// reminder has come is reminded, in table order: an audible-only one is played and completed,
// any other opens the reminder dialog and waits for it to close.
MRESULT checkDueReminders(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
