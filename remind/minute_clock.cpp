// The minute clock.
#include "remind/minute_clock.h"

#include "common/view_state.h"

void startMinuteClock()
{
    DATETIME now{};
    DosGetDateTime(&now);
    ULONG firstInterval = (60 - now.seconds % 60) * 1000;
    viewState.minuteTimer = WinStartTimer(viewState.hab, viewState.calendarHandles.client,
                                          MinuteTimerId, firstInterval);
    viewState.firstTickPending = true;
}

MRESULT checkDueReminders(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (viewState.firstTickPending) {
        WinStopTimer(viewState.hab, hwnd, viewState.minuteTimer);
        viewState.minuteTimer = WinStartTimer(viewState.hab, hwnd, MinuteTimerId, MinutePeriodMs);
        viewState.firstTickPending = false;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
