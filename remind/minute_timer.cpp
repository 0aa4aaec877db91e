// Starting the minute clock's timer.
#include "remind/minute_timer.h"

#include "common/view_state.h"

void startMinuteClock()
{
    DATETIME now{};
    ULONG milliseconds = 0;
    DosGetDateTimeMs(&now, &milliseconds);
    // To the next full minute from this moment, which is itself some way into its second:
    // counted in whole seconds, every tick (and every reminder) came up to a second late, and
    // in hundredths up to 10 ms.
    ULONG intoMinute = ULONG(now.seconds % 60) * 1000 + milliseconds % 1000;
    ULONG firstInterval = 60000 - intoMinute;
    viewState.clock.minuteTimer = WinStartTimer(
        viewState.handles.hab, viewState.handles.calendar.client, MinuteTimerId, firstInterval);
    viewState.clock.firstTickPending = true;
}
