// The minute clock's timer: PM timer 1000 on the calendar client, started so that it ticks at
// the full minutes of the system clock. Below both the due check (minute_clock.cpp), which
// aligns it again, and the reminder dialog, which starts it again when it closes.
#pragma once

#include "platform/pm.h"

constexpr ULONG MinuteTimerId = 1000;
constexpr ULONG MinutePeriodMs = 60000;

// Starts the clock, or restarts it, so that its first tick falls at the next full minute.
void startMinuteClock();
