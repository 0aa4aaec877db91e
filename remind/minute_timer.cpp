// Starting the minute clock's timer.
#include "remind/minute_timer.h"

#include "common/view_state.h"

void startMinuteClock()
{
    DATETIME now{};
    DosGetDateTime(&now);
    ULONG firstInterval = (60 - now.seconds % 60) * 1000;  // a whole minute at second 0
    viewState.clock.minuteTimer = WinStartTimer(
        viewState.handles.hab, viewState.handles.calendar.client, MinuteTimerId, firstInterval);
    viewState.clock.firstTickPending = true;
}
