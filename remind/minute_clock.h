// The minute clock: PM timer 1000 on the calendar client, ticking at every full minute.
#pragma once

#include "platform/pm.h"

constexpr ULONG MinuteTimerId = 1000;
constexpr ULONG MinutePeriodMs = 60000;

// Starts the clock, or restarts it, so that its first tick falls at the next full minute.
void startMinuteClock();

// The calendar window's WM_TIMER: after the first, shortened interval the clock goes on with
// the period of one minute.
MRESULT checkDueReminders(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
